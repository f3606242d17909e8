/*
 * Turns a document's data into a layout and either prints it through CUPS or saves it as a PDF.
 * print() moves the work to the application's thread, looks up the stored printer and paper,
 * builds the layout with times in the facility's zone and calls send(). A PDF is answered at once.
 * For paper, the newest job id is noted before sending, so that the new job can be found
 * afterwards and given to JobFollower, which replies later. The test page takes the same way
 * through send() but its job is not followed.
 */
#include "document_printer.hpp"

#include <cups/cups.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimeZone>
#include <cstdio>

#include "document_painter.hpp"
#include "download_names.hpp"
#include "job_follower.hpp"
#include "print/layouts.hpp"
#include "print_flow.hpp"

namespace velkor {
namespace {

constexpr const char* kSettingsFile = "velkor-printers.json";
constexpr const char* kDefaultTimeZone = "Asia/Kolkata";

// Takes the clock reading as it stands and drops the seconds, so the caller must convert to the
// wanted zone first.
CivilTime civil(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    return CivilTime{{d.year(), d.month(), d.day()}, t.hour(), t.minute()};
}

QString quoted(const QString& printer) { return QStringLiteral("\"%1\"").arg(printer); }

}  // namespace

// The first match wins, and specific causes come before general ones: a printer that is both
// stopped and out of paper is reported as out of paper.
QString printerProblem(const QString& printer) {
    if (!QPrinterInfo::availablePrinterNames().contains(printer)) {
        return QObject::tr("Printer %1 is not available").arg(quoted(printer));
    }
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
    // The queue can vanish between the listing above and this lookup.
    if (dest == nullptr) {
        return QObject::tr("Printer %1 is not available").arg(quoted(printer));
    }
    const auto option = [dest](const char* name) {
        const char* value = cupsGetOption(name, dest->num_options, dest->options);
        // An attribute the printer does not report becomes an empty text, which matches none of
        // the tests below, so a silent printer counts as ready.
        return QString::fromUtf8(value != nullptr ? value : "");
    };
    const QString reasons = option("printer-state-reasons");
    const QString state = option("printer-state");
    const QString accepting = option("printer-is-accepting-jobs");
    // The texts above are copies, so the destination can be freed before they are examined.
    cupsFreeDests(1, dest);
    // Searched as a substring because the value can list several reasons, with a severity added,
    // as in "media-empty-error,toner-low".
    if (reasons.contains(QLatin1String("media-empty")) ||
        reasons.contains(QLatin1String("media-needed"))) {
        return QObject::tr("Printer %1 is out of paper").arg(quoted(printer));
    }
    if (reasons.contains(QLatin1String("media-jam"))) {
        return QObject::tr("Printer %1 has a paper jam").arg(quoted(printer));
    }
    if (accepting == QLatin1String("false")) {
        return QObject::tr("Printer %1 is not accepting jobs").arg(quoted(printer));
    }
    if (state == QLatin1String("5")) {  // IPP printer-state "stopped"
        return QObject::tr("Printer %1 is stopped").arg(quoted(printer));
    }
    return {};
}

QtDocumentPrinter::QtDocumentPrinter(SettingsStore& settings) : m_settings(settings) {}

// Returns at once; the reply comes later on the application's thread. The queued call holds this
// object's pointer, so the object must still exist when the event loop reaches it.
void QtDocumentPrinter::print(DocumentKind kind, Json payload, Json facility, Reply reply) {
    // Settings and painting belong to the event loop's thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, kind, payload = std::move(payload), facility = std::move(facility),
         reply = std::move(reply)] {
            // An exception, such as one from a payload value of the wrong type, must not escape
            // into Qt's event loop; it becomes the error reply.
            try {
                const Choice chosen = choice(kind);
                const DocumentLayout layout =
                    documentLayout(kind, payload, context(facility), paperFor(kind, chosen.paper));
                if (chosen.printer.empty()) {
                    reply(send(layout, chosen.printer));
                    return;
                }
                // On paper: answered once the print system says the job ended (or still waits).
                const int before = latestJobId(chosen.printer);
                CommandResult sent = send(layout, chosen.printer);
                // The new job is the highest id above the one noted before sending that bears this
                // title: if 41 was the latest, 42 matches, while an older 40 with the same title
                // does not.
                const int job = std::holds_alternative<Json>(sent)
                                    ? jobSentAfter(chosen.printer, layout.title, before)
                                    : 0;
                // Zero means that sending failed or that no matching job was listed; what send()
                // returned is then the answer.
                if (job == 0) {
                    reply(std::move(sent));
                    return;
                }
                // The get cannot throw here, since a job number is looked up only when the result
                // holds Json.
                JobFollower::follow(job, chosen.printer, layout.title,
                                    std::get<Json>(std::move(sent)), reply);
            } catch (const std::exception& e) {
                reply(CommandError{std::string("printing failed: ") + e.what()});
            }
        },
        Qt::QueuedConnection);
}

// Success says only that the page was handed over, or saved as a PDF when no printer is chosen.
CommandResult QtDocumentPrinter::printTestPage(DocumentKind kind) {
    const Choice chosen = choice(kind);
    return send(
        testPageLayout(kind, chosen.printer, context(Json::object()), paperFor(kind, chosen.paper)),
        chosen.printer);
}

QtDocumentPrinter::Choice QtDocumentPrinter::choice(DocumentKind kind) {
    const Json value = m_settings.get(kSettingsFile, kindInfo(kind).id);
    Choice chosen;
    // With nothing usable stored, the printer stays empty, which selects the PDF.
    if (value.is_object()) {
        chosen.printer = value.value("printer", "");
        chosen.paper = value.value("paper", "");
    }
    // Reports the id of the paper that paperFor settles on, not the stored text, so the caller
    // sees a resolved paper.
    chosen.paper = std::string(paperFor(kind, chosen.paper).id);
    return chosen;
}

// Stores the resolved paper id but takes the printer name unchecked; a printer that is missing
// shows up when send() asks printerProblem.
void QtDocumentPrinter::setChoice(DocumentKind kind, const Choice& choice) {
    m_settings.set(
        kSettingsFile, kindInfo(kind).id,
        Json{{"printer", choice.printer}, {"paper", std::string(paperFor(kind, choice.paper).id)}});
    m_settings.save(kSettingsFile);
}

PrintContext QtDocumentPrinter::context(const Json& facility) {
    std::string zoneName = facility.is_object() ? facility.value("timeZone", "") : "";
    QTimeZone zone(QByteArray::fromStdString(zoneName));
    // A facility without a recognisable time zone gets the default one instead of failing the
    // print.
    if (!zone.isValid()) {
        zone = QTimeZone(kDefaultTimeZone);
    }
    PrintContext context;
    context.facilityName = facility.is_object() ? facility.value("name", "") : "";
    context.now = civil(QDateTime::currentDateTimeUtc().toTimeZone(zone));
    // The zone is captured by value because the layout code calls this function after context()
    // has returned.
    context.facilityTime = [zone](std::string_view iso) -> std::optional<CivilTime> {
        QString text = QString::fromUtf8(iso.data(), static_cast<int>(iso.size())).trimmed();
        text.replace(QLatin1Char(' '), QLatin1Char('T'));
        QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid()) {
            // Lets the layout code deal with an unreadable time, so that it does not end the whole
            // print.
            return std::nullopt;
        }
        // The server's instants are UTC; one written without a zone is read as UTC too.
        if (time.timeSpec() == Qt::LocalTime) {
            // Relabels the reading without shifting it: 20:00 written without a zone becomes 20:00
            // UTC, which is 01:30 the next day in Asia/Kolkata.
            time.setTimeSpec(Qt::UTC);
        }
        return civil(time.toTimeZone(zone));
    };
    return context;
}

// The result names either the printer or the file, along with the title. An empty printer name
// selects the PDF branch at the end.
CommandResult QtDocumentPrinter::send(const DocumentLayout& layout, const std::string& printer) {
    QPrinter device(QPrinter::HighResolution);
    if (!printer.empty()) {
        const QString name = QString::fromStdString(printer);
        // Asked before painting, so that the user is told the cause instead of a job being left in
        // a queue that cannot print it.
        if (const QString problem = printerProblem(name); !problem.isEmpty()) {
            return CommandError{problem.toStdString()};
        }
        device.setPrinterName(name);
        if (const QString failure = paintDocument(layout, device); !failure.isEmpty()) {
            return CommandError{failure.toStdString() + " (" + printer + ")"};
        }
        std::fprintf(stderr, "printed \"%s\" on %s\n", layout.title.c_str(), printer.c_str());
        return Json{{"printer", printer}, {"title", layout.title}};
    }
    const std::string folder = downloadsFolder().toStdString();
    // The title is made fit for a file name first, and freePath then looks for a name not yet
    // taken; an empty path means it found none.
    const auto path = freePath(folder, safeFileName(layout.title, "Document") + ".pdf");
    if (path.empty()) {
        return CommandError{"No free file name for \"" + layout.title + "\" in " + folder};
    }
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QString::fromStdString(path.string()));
    if (const QString failure = paintDocument(layout, device); !failure.isEmpty()) {
        return CommandError{failure.toStdString() + " (" + path.string() + ")"};
    }
    // Noted only after painting succeeded, so wrote() does not vouch for a failed file. The set
    // lives in memory, so PDFs from an earlier run are not recognised.
    m_files.insert(path.string());
    std::fprintf(stderr, "saved %s\n", path.string().c_str());
    return Json{{"file", path.string()}, {"title", layout.title}};
}

}  // namespace velkor
