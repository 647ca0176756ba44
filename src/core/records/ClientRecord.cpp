/*
 * Maps a ClientRecord to and from its 217-byte fixed-width form, and lists the sixteen fields that
 * the pretest database keeps as named columns, each with a getter and a setter. forEachField fixes
 * the field order that both toBytes and fromBytes walk, so the two stay mirror images of each
 * other.
 */
#include "core/records/ClientRecord.h"

namespace olp {

namespace {

// Visits all nineteen fields in on-disk order; their widths add up to kRecordLength (217), so
// reordering these calls changes the file layout.
template <typename F> void forEachField(ClientRecord& r, F&& f)
{
    f(r.Name);
    f(r.SSN);
    f(r.Age);
    f(r.Gender);
    f(r.Race);
    f(r.Education);
    f(r.Marital);
    f(r.TestDate);
    f(r.TAdmin);
    f(r.FirstConviction);
    f(r.TotalArrests);
    f(r.DomesticArrests);
    f(r.AlcoholArrests);
    f(r.DrugArrests);
    f(r.AssaultArrests);
    f(r.Responses);
    f(r.EditCount);
    f(r.NameDeleted);
    f(r.CarriedScore);
}

// The column name is the field's own name through #field; the setter goes through FixedText
// assignment, so any value is cut or blank-padded to the field's width.
#define OLP_COLUMN(field)                                                                                              \
    RecordColumn                                                                                                       \
    {                                                                                                                  \
#field, [](const ClientRecord& r) { return r.field.str(); }, [](ClientRecord & r,                              \
                                                                        std::string_view v) { r.field = v; }           \
    }

const RecordColumn kColumns[kRecordColumnCount] = {
    OLP_COLUMN(Name),
    OLP_COLUMN(SSN),
    OLP_COLUMN(Age),
    OLP_COLUMN(Gender),
    OLP_COLUMN(Race),
    OLP_COLUMN(Education),
    OLP_COLUMN(Marital),
    OLP_COLUMN(TestDate),
    OLP_COLUMN(TAdmin),
    OLP_COLUMN(FirstConviction),
    OLP_COLUMN(TotalArrests),
    OLP_COLUMN(DomesticArrests),
    OLP_COLUMN(AlcoholArrests),
    OLP_COLUMN(DrugArrests),
    OLP_COLUMN(AssaultArrests),
    OLP_COLUMN(Responses),
};

#undef OLP_COLUMN

} // namespace

std::string ClientRecord::toBytes() const
{
    std::string out;
    out.reserve(kRecordLength);
    // The cast only lets the shared visitor run; the lambda takes each field as const and appends
    // its exact-width bytes.
    forEachField(const_cast<ClientRecord&>(*this), [&](const auto& field) { out += field.str(); });
    return out;
}

ClientRecord ClientRecord::fromBytes(std::string_view bytes)
{
    ClientRecord r;
    std::size_t pos = 0;
    forEachField(r, [&](auto& field) {
        const std::size_t w = std::remove_reference_t<decltype(field)>::kWidth;
        // Each field takes up to kWidth bytes from pos, and the assignment blank-pads a short or
        // missing tail. For example, a 100-byte input leaves Responses (from byte 66) with 34
        // bytes plus blanks and the last three fields blank, while any bytes past 217 are ignored.
        field = pos < bytes.size() ? bytes.substr(pos, w) : std::string_view();
        pos += w;
    });
    return r;
}

const RecordColumn* recordColumns()
{
    return kColumns;
}

} // namespace olp
