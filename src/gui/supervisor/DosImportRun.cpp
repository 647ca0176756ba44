/*
 * Imports data from the DOS version into the pretest database. runDosImport first runs the outside
 * converter (behind a busy pointer, with a callback that keeps events flowing), then uses the
 * conversion outcome to decide whether a converted data file may be imported. Next it calls the
 * caller's setAside, then importDosDataFile, and reports the counts. Each path that imports
 * nothing shows a warning and returns false; only a completed import returns true.
 */
#include "gui/supervisor/DosImportRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <filesystem>

#include "core/Error.h"
#include "core/app/Paths.h"
#include "core/app/Session.h"
#include "core/supervisor/DosImport.h"
#include "core/util/FileIO.h"
#include "gui/kit/ErrorMessage.h"
#include "gui/kit/MessageService.h"
#include "gui/kit/ScreenHelpers.h"

namespace olp::gui {

namespace {

QString native(const std::string& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

} // namespace

bool runDosImport(Session& session, MessageService& messages, QWidget* parent, const std::function<bool()>& setAside,
                  std::chrono::milliseconds limit)
{
    const QString title = QStringLiteral("OLP Pretest Data Found");
    // The DOS drive root and the converted data file are both resolved with mapPath against the
    // home path, so the converter and the import use the same place.
    const std::string drive = mapPath(session.paths.home, "C:\\");
    const std::string dataFile = mapPath(session.paths.home, std::string("C:\\") + kDosDataFile);

    ConversionResult conversion;
    {
        BusyPointer busy;
        // The callback runs processEvents, so the window keeps repainting while the converter
        // runs, for up to limit.
        conversion = runDosConversion(session.paths.home, drive, limit, [] { QCoreApplication::processEvents(); });
    }
    QString note;
    // With no converter, a data file already on disk may stand in for a fresh conversion; with no
    // such file there is nothing to import.
    if (conversion.outcome == ConversionOutcome::ConverterMissing) {
        if (!fileExists(dataFile)) {
            messages.show(parent, title,
                          QString::fromStdString(conversion.message) +
                              QStringLiteral("\nNothing was imported. Place the converter in the program folder, "
                                             "or the converted data as %1, and start the program again.")
                                  .arg(native(dataFile)),
                          MsgIcon::Warning);
            return false;
        }
        // Data converted before this DOS database came are another database's: most
        // likely the ones imported at an earlier start.
        std::error_code older;
        std::error_code newer;
        const auto dataTime = std::filesystem::last_write_time(dataFile, older);
        const auto databaseTime = std::filesystem::last_write_time(session.paths.dosDatabase, newer);
        // The age check applies only when both times were read; if either read fails, the data are
        // imported.
        if (!older && !newer && dataTime < databaseTime) {
            messages.show(parent, title,
                          QString::fromStdString(conversion.message) +
                              QStringLiteral("\nThe converted data in %1 are older than the DOS database %2, so they "
                                             "are not its data; nothing was imported. Place the converter in the "
                                             "program folder, or the newly converted data as %1, and start the "
                                             "program again.")
                                  .arg(native(dataFile), native(session.paths.dosDatabase)),
                          MsgIcon::Warning);
            return false;
        }
        // The note becomes part of the final message, so the user learns that earlier-converted
        // data were used.
        note = QString::fromStdString(conversion.message) +
               QStringLiteral(" The converted data found in %1 were imported instead.\n\n").arg(native(dataFile));
    } else if (conversion.outcome == ConversionOutcome::Failed) {
        messages.show(parent, title,
                      QString::fromStdString(conversion.message) +
                          QStringLiteral("\nNothing was imported; the pretest database is unchanged."),
                      MsgIcon::Warning);
        return false;
    }

    // A null setAside is skipped. A false result stops here, before any row is added; setAside has
    // already told the user.
    if (setAside && !setAside())
        return false;
    DosImportResult result;
    try {
        BusyPointer busy;
        result = importDosDataFile(dataFile, session.paths.pretestDatabase);
    } catch (const Error& e) {
        messages.show(parent, title,
                      QStringLiteral("The DOS data could not be imported into the pretest database %1; nothing was "
                                     "imported and the database is unchanged.\n%2")
                          .arg(native(session.paths.pretestDatabase), errorMessage(e)),
                      MsgIcon::Warning);
        return false;
    }
    // For example, 12 imported and 2 skipped give "Process complete." followed by the count line
    // and "Empty records skipped: 2."; leftover bytes add a third line.
    QString text = QStringLiteral("Process complete.\n\n") + note +
                   QStringLiteral("Clients imported into the pretest database: %1.").arg(result.imported);
    if (result.skipped > 0)
        text += QStringLiteral("\nEmpty records skipped: %1.").arg(result.skipped);
    if (result.leftoverBytes > 0)
        text += QStringLiteral("\nThe last %1 bytes of %2 do not make a whole record and were not imported.")
                    .arg(result.leftoverBytes)
                    .arg(native(dataFile));
    messages.show(parent, title, text, MsgIcon::Information);
    return true;
}

} // namespace olp::gui
