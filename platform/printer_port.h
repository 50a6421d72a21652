// The printer as the system uses it: a page, pictures and text placed in
// inches, fonts, the print set-up dialog, the end of the job, and documents
// that make several jobs one print command. The Qt version prints through
// QPrinter (or into PDF files for tests); tests of the callers use a
// recording fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Failure numbers the printer reports: no printer installed, and anything
// else (off line, the job cannot start, the page cannot be made).
inline constexpr int kPrinterNone = 484;
inline constexpr int kPrinterFailed = 482;
// What a print with a dialog gives when the user cancelled it: nothing was
// printed and nothing failed.
inline constexpr int kPrintCancelled = -1;

struct PrinterFont {
    std::string name;
    double size = 0;  // points
    bool bold = false;
    bool italic = false;
};

// The chosen printer: its device name and printable width and height in
// inches at Letter portrait.
struct PrinterInfo {
    std::string name;
    double printableWidth = 0;
    double printableHeight = 0;
};

class PrinterPort;

// One print command's jobs, from PrinterPort::BeginDocument until End or the
// end of its scope, whichever comes first: no way out of the command leaves
// later jobs in it.
class PrintDocument {
public:
    PrintDocument() = default;
    PrintDocument(PrintDocument&& other) noexcept;
    PrintDocument& operator=(PrintDocument&&) = delete;
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;
    // Ends the document; a failure found only then is lost, so a caller that
    // reports failures calls End.
    ~PrintDocument();

    // The failure of the document's file so far (0: none). After it nothing
    // more goes to the file. A printer's jobs fail one by one, so a
    // document on a printer never fails as a whole.
    int Failure() const;
    // A job still open stays open and joins the file when it ends (its
    // failure comes from that EndJob); otherwise the file is finished here.
    // The failure number of the file (0: none); 0 once ended.
    int End();

private:
    friend class PrinterPort;
    explicit PrintDocument(PrinterPort& port) : port_(&port) {}

    PrinterPort* port_ = nullptr;
};

// Text output works in a job: the first output opens it (Letter portrait),
// later outputs add to it until EndJob sends it. Positions are inches in the
// user coordinates that SetOrigin sets: (left, top) is the printable area's
// top-left corner. Operations that can fail return 0 or a failure number.
class PrinterPort {
public:
    virtual ~PrinterPort() = default;

    // Prints a picture (a file or an in-memory image held by the caller's
    // toolkit, handed over as encoded PNG bytes) scaled to fit the printable
    // page, keeping its proportions, at the top-left corner, in a job of its
    // own; an open text job is left as it is. 0 when printed, else
    // kPrintCancelled or a failure number.
    virtual int PrintImage(std::string_view pngBytes, std::string_view jobName) = 0;

    // The printer that jobs go to; nothing when none is installed.
    virtual std::optional<PrinterInfo> Printer() const { return std::nullopt; }
    // The current printer's printable width and height in inches on a Letter
    // page of the orientation; nothing when there is no printer.
    virtual std::optional<PrinterInfo> PrintableArea(bool /*landscape*/) const { return std::nullopt; }
    // Prints a picture (encoded PNG bytes) stretched over a rectangle in
    // inches from the printable area's top-left corner, on one page of the
    // orientation, without a dialog, in a job of its own: an open text job
    // is left as it is and keeps its own orientation. False when nothing
    // was printed.
    virtual bool PrintImageAt(std::string_view /*pngBytes*/, double /*left*/, double /*top*/, double /*width*/,
                              double /*height*/, bool /*landscape*/, std::string_view /*jobName*/)
    {
        return false;
    }
    // The print set-up dialog; the printer chosen there serves every later
    // job of this port (it never becomes the system's default).
    virtual void PrintSetup() {}

    // The user coordinates of the printable area's top-left corner.
    virtual void SetOrigin(double left, double top) = 0;
    // The font of later text; an empty name leaves the font as it is.
    virtual void SetFont(const PrinterFont& font) = 0;
    virtual PrinterFont Font() const = 0;
    // The height of text in the current font, in inches; an empty text
    // gives one line's height, each line end one more line.
    virtual double TextHeight(std::string_view text) const = 0;
    virtual void SetPosition(double x, double y) = 0;
    virtual void SetX(double x) = 0;
    virtual double X() const = 0;
    virtual double Y() const = 0;
    // Prints text (Windows-1252 bytes) at the position, opening the job when
    // none is open; each CR LF inside starts a new line, TABs move to stops
    // of 8 average character widths, and a line that would pass the
    // printable bottom starts a new page. With lineEnd the next output starts
    // at the left edge of the next line, else right after the text.
    virtual int PrintText(std::string_view text, bool lineEnd) = 0;
    virtual bool JobOpen() const = 0;
    // Sends the open job to the printer; without one nothing is printed.
    virtual int EndJob() = 0;

    // The jobs ended while the document lives are one print command: a
    // printer takes each as a job of its own, a port that writes files puts
    // their pages into one file, in order. Only one document is open at a
    // time; asking for another while one is open gives one that does
    // nothing.
    [[nodiscard]] PrintDocument BeginDocument();

protected:
    // A port that writes files keeps these; a printer has no use for them.
    virtual void beginDocument() {}
    // The failure of the document's file so far (0: none).
    virtual int documentFailure() const { return 0; }
    // The document is over: its file is finished unless a job is still open.
    virtual int endDocument() { return 0; }

private:
    friend class PrintDocument;
    bool inDocument_ = false;
};

inline PrintDocument PrinterPort::BeginDocument()
{
    if (inDocument_) return PrintDocument();
    inDocument_ = true;
    beginDocument();
    return PrintDocument(*this);
}

inline PrintDocument::PrintDocument(PrintDocument&& other) noexcept : port_(std::exchange(other.port_, nullptr)) {}

inline PrintDocument::~PrintDocument() { End(); }

inline int PrintDocument::Failure() const { return port_ != nullptr ? port_->documentFailure() : 0; }

inline int PrintDocument::End()
{
    PrinterPort* port = std::exchange(port_, nullptr);
    if (port == nullptr) return 0;
    port->inDocument_ = false;
    return port->endDocument();
}

}  // namespace platform
