// The printer through Qt: pictures after the print dialog, and text jobs on
// the chosen printer or into PDF files, one per job or per document.
#pragma once

#include <QPointer>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer_port.h"
#include "platform/qt/dialog_owner.h"

namespace platform {

class QtPrinterPort final : public PrinterPort {
public:
    // Text jobs go into files instead of a printer: folder/<base>-0001.pdf,
    // -0002.pdf, ... on Letter portrait with the same margin on every side;
    // the port reports a printer of this name and printable size.
    struct PdfMode {
        std::filesystem::path folder;
        std::string baseName = "job";
        double margin = 0.25;  // inches
        std::string printerName = "PDF";
    };

    QtPrinterPort();
    explicit QtPrinterPort(PdfMode pdf);
    ~QtPrinterPort() override;
    QtPrinterPort(const QtPrinterPort&) = delete;
    QtPrinterPort& operator=(const QtPrinterPort&) = delete;

    // The dialogs open over the window the program's owner (shared with the
    // boxes) chooses. Until one is given, and once it is gone, an owner of
    // the port's own without a main window chooses.
    void SetDialogOwner(DialogOwner& owner) { owner_ = &owner; }

    // Asks for the printer in the print dialog (preset with the chosen one);
    // kPrintCancelled when the user cancels there, kPrinterFailed when the
    // bytes are not a picture, the printer cannot start the job, or a PDF
    // file chosen there is not written whole. The job's name, made fit to
    // be a file name, is what the dialog proposes for a PDF file.
    int PrintImage(std::string_view pngBytes, std::string_view jobName) override;

    std::optional<PrinterInfo> Printer() const override;
    std::optional<PrinterInfo> PrintableArea(bool landscape) const override;
    // In PDF mode the page is a job file of its own, like a text job's.
    bool PrintImageAt(std::string_view pngBytes, double left, double top, double width, double height,
                      bool landscape, std::string_view jobName) override;
    // Also without an installed printer: "Print to File (PDF)" there chooses
    // a file as ChoosePdfFile does.
    void PrintSetup() override;
    // Every later job (text or picture without a dialog) goes into a PDF
    // file instead of a printer: the first into file itself, each later one
    // into file's name with "-2", "-3", ... before the extension, at the
    // first number no file holds. The port reports the file's name as its
    // printer; a file has no unprintable margin, so its printable area is
    // the whole Letter page and text lands where the caller puts it.
    void ChoosePdfFile(std::filesystem::path file);

    void SetOrigin(double left, double top) override;
    void SetFont(const PrinterFont& font) override;
    PrinterFont Font() const override { return font_; }
    double TextHeight(std::string_view text) const override;
    void SetPosition(double x, double y) override;
    void SetX(double x) override { x_ = x; }
    double X() const override { return x_; }
    double Y() const override { return y_; }
    int PrintText(std::string_view text, bool lineEnd) override;
    bool JobOpen() const override { return job_ != nullptr; }
    // A PDF job's file counts as printed once it is on the disk whole;
    // otherwise it is removed and the job fails.
    int EndJob() override;

    // PDF mode or a chosen PDF file: the files written whole so far, in
    // order.
    const std::vector<std::filesystem::path>& PdfFiles() const { return pdfFiles_; }

protected:
    // On PDF files a job ended within the document leaves its file open for
    // the next one, which starts a new page of it. Once the file fails it is
    // removed with its earlier pages, and the document's later text goes
    // nowhere.
    void beginDocument() override;
    int documentFailure() const override { return documentFailure_; }
    int endDocument() override;

private:
    struct Job;
    int openJob();
    // Ends the job's painting and, for a PDF file, checks the file.
    int finishJob(Job& job);
    // The document's file cannot go on: it is ended and removed, and the
    // document has failed.
    int abandonDocumentFile(std::unique_ptr<Job> job);
    QWidget* dialogParent() { return owner_ ? owner_->Owner() : ownOwner_.Owner(); }
    std::string currentPrinterName() const;
    bool writesPdf() const { return pdf_ || chosenPdf_; }
    // The file of the next PDF job, and the margin of its pages.
    std::filesystem::path nextPdfFile();
    double pdfMargin() const;

    QPointer<DialogOwner> owner_;
    DialogOwner ownOwner_;
    std::optional<PdfMode> pdf_;
    std::string chosenPrinter_;  // empty: the system's default
    std::optional<std::filesystem::path> chosenPdf_;
    int chosenPdfJobs_ = 0;
    std::unique_ptr<Job> job_;
    // Within a document on PDF files: the ended job whose file the next job
    // adds its pages to.
    std::unique_ptr<Job> documentFile_;
    bool documentOpen_ = false;
    int documentFailure_ = 0;
    PrinterFont font_{"Arial", 10, false, false};
    double originLeft_ = 0;
    double originTop_ = 0;
    double x_ = 0;
    double y_ = 0;
    int jobsStarted_ = 0;
    std::vector<std::filesystem::path> pdfFiles_;
    // Printable sizes by printer name: asking a printer is slow.
    mutable std::map<std::string, PrinterInfo> sizes_;
};

// A job's name as a document name: "/", "\" and ":" become "-", so the
// name proposed for a PDF file of the job names no folder.
std::string PrintDocumentName(std::string_view jobName);

}  // namespace platform
