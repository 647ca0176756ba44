#pragma once

// Pieces shared by the supervisor screens' tests: a printer that records what it was
// given, and a program folder with stored clients.

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <memory>

#include "IntakeTestSupport.h"
#include "gui/reports/PrintReport.h"
#include "gui/supervisor/ReportRun.h"

namespace olp::gui::test {

// Each print job goes to its own PDF file; the report file is read as each job starts,
// so a test sees what was printed in which order. "Save as PDF" goes to `savedFile`.
class RecordingOutput : public ReportOutput
{
public:
    explicit RecordingOutput(QString folder) : m_folder(std::move(folder)) {}

    std::unique_ptr<QPrinter> systemPrinter(QString& why) override
    {
        if (noPrinter) {
            why = QStringLiteral("No printer is installed.");
            return nullptr;
        }
        QFile report(reportFile);
        reportsAtPrint.append(report.open(QIODevice::ReadOnly) ? QString::fromLatin1(report.readAll()) : QString());
        if (onPrint)
            onPrint(static_cast<int>(reportsAtPrint.size()));
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        jobFiles.append(QDir(m_folder).filePath(QStringLiteral("job%1.pdf").arg(reportsAtPrint.size())));
        printer->setOutputFileName(jobFiles.back());
        return printer;
    }
    QString pdfFileName(QWidget*, const QString&) override
    {
        ++pdfQuestions;
        // A progress dialog up already would take the keys meant for the file dialog.
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == kReportProgressName)
                progressWhileAsking = true;
        return savedFile;
    }

    QString reportFile;
    QStringList reportsAtPrint;
    QStringList jobFiles;
    bool noPrinter = false;
    QString savedFile;
    int pdfQuestions = 0;
    bool progressWhileAsking = false;
    // Called as job n (from 1) asks for its printer.
    std::function<void(int)> onPrint;

private:
    QString m_folder;
};

inline int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString pdf = QString::fromLatin1(file.readAll());
    return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// The name of the client whose report a report file holds, as its client block shows it.
inline QString reportedName(const QString& report, const QStringList& names)
{
    for (const QString& name : names)
        if (report.contains(name))
            return name;
    return QString();
}

// The numbered copies of a multi-client run left in the program folder.
inline QStringList tempCopies(const TestHome& home)
{
    return QDir(home.path(QString())).entryList({QStringLiteral("temp*")}, QDir::Files);
}

// A program folder with `count` stored pretest clients named CLIENT ONE, CLIENT TWO...
struct SupervisorHome : TestHome
{
    explicit SupervisorHome(int count = 0) : output(path(QString()))
    {
        output.reportFile = QString::fromStdString(session->paths.reportFile);
        services->setReportOutput(output);
        for (int n = 1; n <= count; ++n)
            storeClient(*session, makeClient(name(n).toStdString(), std::to_string(100 + n)));
        if (count > 0)
            session->records.setCurrentRecord(1);
    }
    static QString name(int n)
    {
        static const char* const words[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT"};
        return QStringLiteral("CLIENT %1").arg(QString::fromLatin1(words[(n - 1) % 8]));
    }
    QStringList names(int count) const
    {
        QStringList list;
        for (int n = 1; n <= count; ++n)
            list.append(name(n));
        return list;
    }
    // The names of the clients in the order their reports were printed.
    QStringList printedNames(int count) const
    {
        QStringList printed;
        for (const QString& report : output.reportsAtPrint)
            printed.append(reportedName(report, names(count)));
        return printed;
    }

    // Puts the report file's text into `into` whenever the report viewer is opened.
    void keepViewedReport(QString& into)
    {
        opener->handlers[ScreenId::ViewReport] = [&into](AppServices& a) {
            QFile report(QString::fromStdString(a.session.paths.reportFile));
            QVERIFY(report.open(QIODevice::ReadOnly));
            into = QString::fromLatin1(report.readAll());
        };
    }

    RecordingOutput output;
};

} // namespace olp::gui::test
