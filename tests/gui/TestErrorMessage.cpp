// What a caught exception shows the user, for every screen alike.

#include <QTest>
#include <memory>
#include <stdexcept>

#include "core/Error.h"
#include "gui/kit/ErrorMessage.h"

using namespace olp::gui;

// Registers both column types with Qt's meta-type system so that addColumn and QFETCH can carry
// them. Holding every exception as shared_ptr<std::exception> lets one column mix olp::Error rows
// with plain standard exceptions.
Q_DECLARE_METATYPE(std::shared_ptr<std::exception>)
Q_DECLARE_METATYPE(olp::gui::ErrorDetail)

class TestErrorMessage : public QObject
{
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<std::shared_ptr<std::exception>>("error");
        QTest::addColumn<ErrorDetail>("detail");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("unexpected");

        // Builds an olp::Error from text, where and number, then upcasts it. errorMessage
        // therefore only ever receives a std::exception reference.
        const auto own = [](std::string text, std::string where, int number) {
            return std::shared_ptr<std::exception>(std::make_shared<olp::Error>(text, where, number));
        };
        // With ErrorDetail::Text the where part is left out. The unexpected form is "Unexpected
        // Error:", a line break, then "<number>: <text>", here "0: ...".
        QTest::newRow("own error: its text, not where") << own("The table file is damaged.", "OLPPP.TXT line 4", 0)
                                                        << ErrorDetail::Text << "The table file is damaged."
                                                        << "Unexpected Error:\n0: The table file is damaged.";
        QTest::newRow("own error with where")
            << own("The table file is damaged.", "OLPPP.TXT line 4", 0) << ErrorDetail::TextAndWhere
            << "The table file is damaged.\n(OLPPP.TXT line 4)"
            << "Unexpected Error:\n0: The table file is damaged.";
        // With TextAndWhere the where is normally added as "(where)" on a second line. It is
        // skipped when the text already contains it.
        QTest::newRow("where already in the text is not repeated")
            << own("OLPPP.TXT line 4 is damaged.", "OLPPP.TXT line 4", 0) << ErrorDetail::TextAndWhere
            << "OLPPP.TXT line 4 is damaged."
            << "Unexpected Error:\n0: OLPPP.TXT line 4 is damaged.";
        QTest::newRow("no where to add") << own("Disk full.", "", 0) << ErrorDetail::TextAndWhere << "Disk full."
                                         << "Unexpected Error:\n0: Disk full.";
        QTest::newRow("own error keeps its number")
            << own("Database held by another user.", "", 3051) << ErrorDetail::Text << "Database held by another user."
            << "Unexpected Error:\n3051: Database held by another user.";
        // The text goes in as std::string bytes and must come out decoded as UTF-8 in both forms.
        QTest::newRow("own error text is UTF-8")
            << own("Cliente «José» ñ", "", 0) << ErrorDetail::Text << QString::fromUtf8("Cliente «José» ñ")
            << QString::fromUtf8("Unexpected Error:\n0: Cliente «José» ñ");
        // A standard exception has no where or number. Its what() text is shown even with
        // TextAndWhere, and the unexpected form uses number 0.
        QTest::newRow("any other exception: its description, number 0")
            << std::shared_ptr<std::exception>(std::make_shared<std::runtime_error>("vector too long"))
            << ErrorDetail::TextAndWhere << "vector too long"
            << "Unexpected Error:\n0: vector too long";
    }

    void messages()
    {
        QFETCH(std::shared_ptr<std::exception>, error);
        QFETCH(ErrorDetail, detail);
        QFETCH(QString, message);
        QFETCH(QString, unexpected);
        // The unexpected form is compared only when the row gives one; every row above does.
        QCOMPARE(errorMessage(*error, detail), message);
        if (!unexpected.isEmpty())
            QCOMPARE(unexpectedErrorMessage(*error), unexpected);
    }
};

QTEST_GUILESS_MAIN(TestErrorMessage)
#include "TestErrorMessage.moc"
