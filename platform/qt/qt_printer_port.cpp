// The printer through QPrinter, QPrintDialog and QPainter.
#include "platform/qt/qt_printer_port.h"

#include <QAbstractPrintDialog>
#include <QByteArray>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRectF>
#include <QScreen>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/file_io.h"
#include "platform/qt/qt_text.h"

namespace platform {

namespace {

QFont ToQFont(const PrinterFont& font)
{
    QFont qfont(ToQString(font.name));
    if (font.size > 0) qfont.setPointSizeF(font.size);
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    return qfont;
}

bool Installed(const std::string& name)
{
    if (name.empty()) return false;
    return !QPrinterInfo::printerInfo(ToQString(name)).isNull();
}

void SetLetterPortrait(QPrinter& printer)
{
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
}

// Writes the printer's job into a PDF file on Letter portrait with the same
// margin on every side.
void SetPdfOutput(QPrinter& printer, const std::filesystem::path& file, double margin)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(file.string())));
    SetLetterPortrait(printer);
    printer.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Inch);
}

// A written PDF file ends with its end-of-file marker, perhaps followed by a
// line end or blanks.
constexpr std::string_view kPdfEnd = "%%EOF";

// Whether a PDF file the painter has finished is whole: flushed to the disk
// and ending with its end-of-file marker. The painter reports success even
// when its writes failed (a full disk, a size limit), which leaves the file
// empty or cut short.
bool PdfFileWhole(const std::filesystem::path& file)
{
    // Whatever lies at the name, only a regular file counts.
    const RegularFile opened = OpenRegularFile(file.c_str(), O_RDONLY);
    if (opened.fd < 0) return false;
    const int fd = opened.fd;
    bool whole = false;
    const struct stat& info = opened.status;
    if (::fsync(fd) == 0 && info.st_size > 0) {
        char tail[64];
        const off_t start = std::max<off_t>(0, info.st_size - static_cast<off_t>(sizeof tail));
        ssize_t got = -1;
        do {
            got = ::pread(fd, tail, static_cast<std::size_t>(info.st_size - start), start);
        } while (got < 0 && errno == EINTR);
        if (got > 0) {
            std::string_view end(tail, static_cast<std::size_t>(got));
            while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ')) {
                end.remove_suffix(1);
            }
            whole = end.size() >= kPdfEnd.size() && end.substr(end.size() - kPdfEnd.size()) == kPdfEnd;
        }
    }
    ::close(fd);
    return whole;
}

// A PDF file whose painting failed or that is not whole is removed: a broken
// file must not pass for a printed one.
bool KeepPdfFileIfWhole(const std::filesystem::path& file, bool ended)
{
    if (ended && PdfFileWhole(file)) return true;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ignored))) {
        std::filesystem::remove(file, ignored);
    }
    return false;
}

void SetDocName(QPrinter& printer, std::string_view jobName)
{
    printer.setDocName(ToQString(PrintDocumentName(jobName)));
}

// The lines of a text: split at LF, a CR before it dropped.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return lines;
}

}  // namespace

struct QtPrinterPort::Job {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    double dpiX = 0;
    double dpiY = 0;
    double printableHeight = 0;  // inches
    std::filesystem::path file;  // PDF mode
    // The current font as the printer measures it, made again only when the
    // font changes: resolving a font is the slow part of a label.
    std::optional<PrinterFont> measured;
    QFont font;
    std::optional<QFontMetricsF> metrics;

    const QFontMetricsF& Metrics(const PrinterFont& wanted)
    {
        if (!measured || measured->name != wanted.name || measured->size != wanted.size ||
            measured->bold != wanted.bold || measured->italic != wanted.italic) {
            measured = wanted;
            font = ToQFont(wanted);
            metrics.emplace(font, &printer);
            painter.setFont(font);
        }
        return *metrics;
    }
};

QtPrinterPort::QtPrinterPort() = default;

QtPrinterPort::QtPrinterPort(PdfMode pdf) : pdf_(std::move(pdf)) {}

QtPrinterPort::~QtPrinterPort()
{
    // A job still open is abandoned; the program sends it at shutdown.
    if (job_ && job_->painter.isActive()) job_->painter.end();
    if (documentFile_ && documentFile_->painter.isActive()) documentFile_->painter.end();
}

int QtPrinterPort::PrintImage(std::string_view pngBytes, std::string_view jobName)
{
    QImage picture;
    if (!picture.loadFromData(QByteArray(pngBytes.data(), static_cast<qsizetype>(pngBytes.size())), "PNG") ||
        picture.isNull()) {
        return kPrinterFailed;
    }

    // A job of its own: an open text job stays as it is.
    QPrinter printer(QPrinter::HighResolution);
    SetDocName(printer, jobName);
    if (Installed(chosenPrinter_)) printer.setPrinterName(ToQString(chosenPrinter_));
    QPrintDialog dialog(&printer, dialogParent());
    if (dialog.exec() != QDialog::Accepted) return kPrintCancelled;

    QPainter painter;
    if (!painter.begin(&printer)) return kPrinterFailed;
    // The largest size that fits the printable page with the picture's
    // proportions, at the page's top-left corner.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QSizeF size = QSizeF(picture.size()).scaled(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    const bool ended = painter.end();
    // "Print to File (PDF)" chosen in the dialog.
    const QString pdf = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    const bool printed =
        pdf.isEmpty() ? ended : KeepPdfFileIfWhole(std::filesystem::path(QFile::encodeName(pdf).toStdString()), ended);
    return printed ? 0 : kPrinterFailed;
}

std::string QtPrinterPort::currentPrinterName() const
{
    if (Installed(chosenPrinter_)) return chosenPrinter_;
    const QPrinterInfo fallback = QPrinterInfo::defaultPrinter();
    if (!fallback.isNull()) return FromQString(fallback.printerName());
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (!printers.isEmpty()) return FromQString(printers.front().printerName());
    return {};
}

std::optional<PrinterInfo> QtPrinterPort::Printer() const
{
    if (pdf_) {
        return PrinterInfo{pdf_->printerName, 8.5 - 2 * pdf_->margin, 11 - 2 * pdf_->margin};
    }
    if (chosenPdf_) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(chosenPdf_->filename().string()));
        return PrinterInfo{FromQString(name), 8.5, 11};
    }
    // A default QPrinter without an installed printer writes PDF silently:
    // that is no printer.
    const std::string name = currentPrinterName();
    if (name.empty()) return std::nullopt;
    if (auto known = sizes_.find(name); known != sizes_.end()) return known->second;
    QPrinter printer(QPrinterInfo::printerInfo(ToQString(name)), QPrinter::HighResolution);
    SetLetterPortrait(printer);
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Inch);
    PrinterInfo info{name, area.width(), area.height()};
    sizes_[name] = info;
    return info;
}

std::optional<PrinterInfo> QtPrinterPort::PrintableArea(bool landscape) const
{
    const std::optional<PrinterInfo> portrait = Printer();
    if (!portrait || !landscape) return portrait;
    if (writesPdf()) return PrinterInfo{portrait->name, portrait->printableHeight, portrait->printableWidth};
    QPrinter printer(QPrinterInfo::printerInfo(ToQString(portrait->name)), QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Landscape);
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Inch);
    return PrinterInfo{portrait->name, area.width(), area.height()};
}

bool QtPrinterPort::PrintImageAt(std::string_view pngBytes, double left, double top, double width, double height,
                                 bool landscape, std::string_view jobName)
{
    QImage picture;
    if (!picture.loadFromData(QByteArray(pngBytes.data(), static_cast<qsizetype>(pngBytes.size())), "PNG")) {
        return false;
    }
    // A job of its own: an open text job and its page stay as they are.
    QPrinter printer(QPrinter::HighResolution);
    std::filesystem::path file;
    if (writesPdf()) {
        file = nextPdfFile();
        SetPdfOutput(printer, file, pdfMargin());
    } else {
        const std::string name = currentPrinterName();
        if (name.empty()) return false;
        printer.setPrinterName(ToQString(name));
    }
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    SetDocName(printer, jobName);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(left * dpiX, top * dpiY, width * dpiX, height * dpiY), picture);
    const bool ended = painter.end();
    if (file.empty()) return ended;
    if (!KeepPdfFileIfWhole(file, ended)) return false;
    pdfFiles_.push_back(file);
    return true;
}

void QtPrinterPort::PrintSetup()
{
    if (pdf_) return;
    // Without an installed printer the dialog still offers a PDF file: the
    // only way such a user can print.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Wexonda"));
    if (chosenPdf_) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(chosenPdf_->string())));
    } else if (const std::string current = currentPrinterName(); !current.empty()) {
        printer.setPrinterName(ToQString(current));
    }
    QPrintDialog dialog(&printer, dialogParent());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted) return;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        if (!file.isEmpty()) ChoosePdfFile(std::filesystem::path(QFile::encodeName(file).toStdString()));
        return;
    }
    const std::string chosen = FromQString(printer.printerName());
    if (Installed(chosen)) {
        chosenPrinter_ = chosen;
        chosenPdf_.reset();
    }
}

void QtPrinterPort::ChoosePdfFile(std::filesystem::path file)
{
    chosenPdf_ = std::move(file);
    chosenPdfJobs_ = 0;
}

std::filesystem::path QtPrinterPort::nextPdfFile()
{
    if (pdf_) {
        char number[16];
        std::snprintf(number, sizeof number, "-%04d.pdf", ++jobsStarted_);
        return pdf_->folder / (pdf_->baseName + number);
    }
    // The dialog asked before the chosen file is replaced; later jobs of the
    // run must not replace the earlier ones.
    if (chosenPdfJobs_++ == 0) return *chosenPdf_;
    const std::filesystem::path& first = *chosenPdf_;
    for (int n = 2;; ++n) {
        std::filesystem::path next = first;
        next.replace_filename(first.stem().string() + "-" + std::to_string(n) + first.extension().string());
        // A folder that cannot be read: the job's own open reports it.
        std::error_code error;
        if (!std::filesystem::exists(next, error) || error) return next;
    }
}

double QtPrinterPort::pdfMargin() const { return pdf_ ? pdf_->margin : 0; }

void QtPrinterPort::SetOrigin(double left, double top)
{
    originLeft_ = left;
    originTop_ = top;
}

void QtPrinterPort::SetFont(const PrinterFont& font)
{
    if (font.name.empty()) return;
    font_ = font;
}

double QtPrinterPort::TextHeight(std::string_view text) const
{
    const std::size_t lines = SplitLines(text).size();
    double lineHeight = 0;
    if (job_) {
        lineHeight = job_->Metrics(font_).height() / job_->dpiY;
    } else {
        // Outside a job the screen measures; a point is a point on both.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
        lineHeight = QFontMetricsF(ToQFont(font_)).height() / (dpi > 0 ? dpi : 96.0);
    }
    return static_cast<double>(lines) * lineHeight;
}

void QtPrinterPort::SetPosition(double x, double y)
{
    x_ = x;
    y_ = y;
}

int QtPrinterPort::openJob()
{
    if (documentFailure_ != 0) return documentFailure_;
    if (documentFile_) {
        // The document's file goes on with a page of this job.
        std::unique_ptr<Job> job = std::move(documentFile_);
        if (!job->printer.newPage()) return abandonDocumentFile(std::move(job));
        job_ = std::move(job);
        return 0;
    }
    auto job = std::make_unique<Job>();
    QPrinter& printer = job->printer;
    if (writesPdf()) {
        job->file = nextPdfFile();
        SetPdfOutput(printer, job->file, pdfMargin());
    } else {
        const std::string name = currentPrinterName();
        if (name.empty()) return kPrinterNone;
        printer.setPrinterName(ToQString(name));
        SetLetterPortrait(printer);
    }
    SetDocName(printer, "Wexonda");
    if (!job->painter.begin(&printer)) {
        if (documentOpen_ && !job->file.empty()) documentFailure_ = kPrinterFailed;
        return kPrinterFailed;
    }
    job->dpiX = printer.logicalDpiX();
    job->dpiY = printer.logicalDpiY();
    if (job->dpiX <= 0 || job->dpiY <= 0) {
        job->painter.end();
        return kPrinterFailed;
    }
    job->printableHeight = printer.pageLayout().paintRect(QPageLayout::Inch).height();
    job_ = std::move(job);
    return 0;
}

int QtPrinterPort::PrintText(std::string_view text, bool lineEnd)
{
    if (!job_) {
        if (const int failure = openJob(); failure != 0) return failure;
    }
    Job& job = *job_;
    const QFontMetricsF& metrics = job.Metrics(font_);
    const double lineHeight = metrics.height() / job.dpiY;
    const double tabStop = 8 * metrics.averageCharWidth() / job.dpiX;
    const double bottom = originTop_ + job.printableHeight;

    const std::vector<std::string_view> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const bool breaks = lineEnd || i + 1 < lines.size();
        if ((!line.empty() || breaks) && y_ + lineHeight > bottom + 1e-9 && y_ > originTop_ + 1e-9) {
            if (!job.printer.newPage()) {
                if (documentOpen_ && !job.file.empty()) return abandonDocumentFile(std::move(job_));
                return kPrinterFailed;
            }
            x_ = originLeft_;
            y_ = originTop_;
        }
        // Runs between TABs, each TAB moving to the next stop from the
        // printable left edge.
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            const std::string_view run = line.substr(start, tab == std::string_view::npos ? std::string_view::npos
                                                                                          : tab - start);
            if (!run.empty()) {
                const QString qrun = ToQString(run);
                const QPointF at((x_ - originLeft_) * job.dpiX, (y_ - originTop_) * job.dpiY + metrics.ascent());
                // A text far off the paper (a huge margin typed) is not drawn.
                if (std::isfinite(at.x()) && std::isfinite(at.y()) && std::abs(at.x()) < 1e8 &&
                    std::abs(at.y()) < 1e8) {
                    job.painter.drawText(at, qrun);
                }
                x_ += metrics.horizontalAdvance(qrun) / job.dpiX;
            }
            if (tab == std::string_view::npos) break;
            if (tabStop > 0) {
                const double offset = x_ - originLeft_;
                x_ = originLeft_ + (std::floor(offset / tabStop + 1e-9) + 1) * tabStop;
            }
            start = tab + 1;
        }
        if (breaks) {
            x_ = originLeft_;
            y_ += lineHeight;
        }
    }
    return 0;
}

int QtPrinterPort::EndJob()
{
    if (!job_) return 0;
    std::unique_ptr<Job> job = std::move(job_);
    x_ = originLeft_;
    y_ = originTop_;
    if (documentOpen_ && !job->file.empty()) {
        documentFile_ = std::move(job);
        return 0;
    }
    return finishJob(*job);
}

int QtPrinterPort::finishJob(Job& job)
{
    const bool ended = job.painter.end();
    if (job.file.empty()) return ended ? 0 : kPrinterFailed;
    if (!KeepPdfFileIfWhole(job.file, ended)) return kPrinterFailed;
    pdfFiles_.push_back(job.file);
    return 0;
}

int QtPrinterPort::abandonDocumentFile(std::unique_ptr<Job> job)
{
    if (job->painter.isActive()) job->painter.end();
    // Whatever its painting left, the file is broken.
    KeepPdfFileIfWhole(job->file, false);
    x_ = originLeft_;
    y_ = originTop_;
    documentFailure_ = kPrinterFailed;
    return documentFailure_;
}

void QtPrinterPort::beginDocument()
{
    documentOpen_ = true;
    documentFailure_ = 0;
}

int QtPrinterPort::endDocument()
{
    documentOpen_ = false;
    if (documentFailure_ != 0) {
        const int failure = documentFailure_;
        documentFailure_ = 0;
        return failure;
    }
    if (!documentFile_) return 0;
    std::unique_ptr<Job> job = std::move(documentFile_);
    return finishJob(*job);
}

std::string PrintDocumentName(std::string_view jobName)
{
    std::string name(jobName);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; }, '-');
    return name;
}

}  // namespace platform
