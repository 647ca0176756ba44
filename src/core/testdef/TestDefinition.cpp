/*
 * Holds the English and Spanish instruction texts as tables of lines, plus the response-string
 * rules of TestSpec. BuildInstructions picks one table by language name and joins each of its five
 * texts with CR LF. blankResponses, answerOf and isValidResponseString build, read and check the
 * one-character-per-item response strings, using kItemCount and the per-section choice counts from
 * the header.
 */
#include "core/testdef/TestDefinition.h"

#include <vector>

#include "core/util/Text.h"

namespace olp {

namespace {

// English: texts 0-4, one entry per line; a line given in pieces keeps each piece's own blanks.
const std::array<std::vector<std::string_view>, 5> kEnglishLines = {{
    {
        "General Instructions",
        "",
        "Many statements in this inventory are personal.  Your answers will be considered "
        "confidential.  Answer each statement truthfully and honestly.  Your court or "
        "driving records may be used to check your answers. Any dishonesty will likely "
        "be detected.",
        "",
        "A series of questions will be presented.  Read each statement carefully and "
        "choose the answer that is accurate for you.  Once your answer is selected you "
        "should depress the Down Arrow key to highlight the answer you selected and then "
        "press the Enter key.  An answer is highlighted when it has light blue around it.",
        "",
        "You may use  the Up and  Down Arrow  keys  to change  answers,  but be sure  the answer you "
        "selected is highlighted before you press  the Enter key.  You may  also use the  Tab key to "
        "have the question repeated.",
        "",
        "Alcohol or drinking refers to beer, wine and other liquor.  Drugs refers to both "
        "prescription drugs and non-prescription drugs like marijuana (pot), cocaine "
        "(coke), crack, amphetamines, barbiturates and heroin.",
        "",
        "If you have any questions, ask the  testing supervisor for help.  When you understand these "
        "instructions, you may begin. Press the Enter key to begin.",
    },
    {
        "Section 1",
        "",
        "The statements in this section are to be answered TRUE or FALSE.",
        "",
        "If a statement is TRUE highlight \"True\" then press Enter.",
        "",
        "If a statement is FALSE highlight \"False\" then press Enter.",
        "",
        "     Press Enter to begin.",
    },
    {
        "Section 2",
        "",
        "Rate each statement by selecting the answer that describes you best. "
        "Use the following rating scale. ",
        "",
        "                                    Rare or Never",
        "                                    Sometimes",
        "                                    Often",
        "                                    Very Often",
        "",
        "Answer each statement as it applies to you now. "
        "Highlight the answer you select, then press Enter.",
        "",
        "     Press Enter to begin.",
    },
    {
        "Section 3",
        "",
        "This section presents several available counseling programs. "
        "If you are presently involved in any of these programs, answer Yes "
        "to those items. And, if you want to participate in a program "
        "answer Yes. If you do not want to participate in a program, answer No. ",
        "",
        "If you want to participate highlight \"Yes\" then press Enter.",
        "",
        "If you do not want to participate highlight \"No\" then press Enter.",
        "",
        "     Press Enter to begin.",
    },
    {
        "Section 4",
        "",
        "The statements in this section describe you or your situation.",
        "",
        "Highlight the answer, 1, 2, 3 or 4, that is accurate for you, then press Enter.",
        "",
        "",
        "     Press Enter to begin.",
    },
}};

// Spanish: texts 0-4, one entry per line; a line given in pieces keeps each piece's own blanks.
const std::array<std::vector<std::string_view>, 5> kSpanishLines = {{
    {
        "Instrucciones",
        "     Está usted completando este inventario para darle al personal "
        "información que les ayudará a comprender su situación y necesidades. ",
        "     Las declaraciones están numeradas. Cada declaración debe ser contestada. "
        "Lea cada declaración cuidadosamente y escoja la respuesta que es cierta para "
        "usted.",
        "     No mienta ni dé información falsa. La deshonestidad puede ser detectada. "
        "Este inventario mide qué tan veraz y cooperativo es usted. Además, sus expedientes "
        "judiciales pueden ser usados para confirmar la información que usted provee.",
        "     Se le van a presentar varias preguntas. Lea cada oración con "
        "cuidado y escoja la contestación que más le acierte a usted. Una vez usted "
        "haya escogido su contestación, debe usted apretar la tecla con la flecha "
        "Hacia Abajo para así iluminar la contestación que usted ha escogido. "
        "Y luego apriete la tecla «Enter». La contestación se ilumina cuando tiene "
        "color azul claro brillando alrededor de ella.",
        "     Usted puede usar las flechas Hacia Arriba y Hacia Abajo en sus teclas "
        "para cambiar las contestaciones. Pero asegúrese de que la contestación que "
        "usted escoja esté iluminada antes de que usted apriete la tecla «Enter». "
        "Además, usted puede utilizar la tecla «Tab» para que le repitan la "
        "pregunta.",
        "     «El licor» o «la bebida» implica cerveza, vino u otros destilados. "
        "«Las drogas» significa tanto las recetadas como las ilegales, tales "
        "como: la marihuana (hierba o mota), cocaína (coca o perico), «crack» (piedra), "
        "anfetaminas, barbitúricos y heroína.",
        "     Si tuviera alguna duda, pregúntele al encargado de administrar la prueba "
        "para que le ayude. Cuando entienda bien estas instrucciones, puede comenzar. "
        "Oprima la tecla «Enter» para comenzar.",
    },
    {
        "Sección 1",
        "",
        "Las oraciones de esta sección deben contestarse con «Cierto» o "
        "«Falso». Si la oración es cierta, ilumine el área que "
        "dice «Cierto» y entonces apriete «Enter». Si la oración es falsa, "
        "ilumine el área que dice «Falso» y entonces apriete «Enter». "
        "Oprima la tecla «Enter» para comenzar.",
    },
    {
        "Sección 2",
        "",
        "Escoja la respuesta que más le acierte a usted al presente. "
        "Ilumine la respuesta que usted escoja en la pantalla y luego "
        "oprima la tecla «Enter». Use la escala de valores siguiente:",
        "",
        "            1. Raro o nunca",
        "            2. Hay veces",
        "            3. Frecuentemente",
        "            4. Muy frecuente",
    },
    {
        "Sección 3",
        "",
        "Algunas fuentes y programas disponibles de la comunidad aparecen en la "
        "siguiente lista. Ilumine Sí, si se interesa en participar, o en seguir "
        "participando, en un programa. Ilumine No, si no quiere participar. Cada "
        "artículo debe ser contestado Sí o No. Luego oprima la tecla «Enter».",
        "",
        "Oprima la tecla «Enter» para comenzar.",
    },
    {
        "Sección 4",
        "",
        "Las oraciones de esta sección deben describir su persona o circunstancias. "
        "Ilumine el número de la contestación que usted escoja y que más le acierte: "
        "1, 2, 3 o 4. Luego oprima la tecla «Enter».",
        "",
        "Oprima la tecla «Enter» para comenzar.",
    },
}};
// Puts a separator only between entries, never after the last, and an empty entry becomes a blank
// line; for example, {"Section 1", "", "X"} gives "Section 1\r\n\r\nX". An empty list gives an
// empty string.
std::string joinLines(const std::vector<std::string_view>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // CR LF rather than '\n' is the break the Instructions header promises to callers.
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

} // namespace

namespace TestSpec {

std::string blankResponses()
{
    // One '0' per item, 147 in all, which isValidResponseString accepts because '0' means
    // unanswered for every item.
    return std::string(kItemCount, '0');
}

int answerOf(std::string_view responses, int item)
{
    // An item outside 1 to the string's length reads as 0, so a short string is treated as
    // unanswered rather than indexed past its end; for example, "0203" gives 0 for item 5.
    if (item < 1 || static_cast<std::size_t>(item) > responses.size())
        return 0;
    const char c = responses[item - 1];
    // Any digit up to 9 is returned as is; this function does not compare it with the item's
    // choice count, while isValidResponseString does.
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

bool isValidResponseString(std::string_view responses)
{
    // The length must be exactly 147; a longer string is rejected even if its first 147 characters
    // are valid.
    if (responses.size() != static_cast<std::size_t>(kItemCount))
        return false;
    for (int item = 1; item <= kItemCount; ++item) {
        const char c = responses[item - 1];
        // The upper bound follows the item's section: item 1 (section 1, two choices) accepts '0'
        // to '2', and item 89 (section 2, four choices) accepts '0' to '4'. Since item runs 1 to
        // 147, the section is never 0 here.
        if (c < '0' || c > '0' + choiceCountOfItem(item))
            return false;
    }
    return true;
}

} // namespace TestSpec

Instructions BuildInstructions(std::string_view language)
{
    Instructions result;
    // The comparison is on the upper-cased name, so "spanish" or "Spanish" selects Spanish, and
    // every other value, an empty one included, selects English.
    result.spanish = toUpper(language) == "SPANISH";
    const auto& lines = result.spanish ? kSpanishLines : kEnglishLines;
    // Both tables hold five texts, so text[0] to text[4] are all filled: the general instructions
    // and then one text per section.
    for (std::size_t t = 0; t < lines.size(); ++t)
        result.text[t] = joinLines(lines[t]);
    return result;
}

} // namespace olp
