// FormSarvello, the copy utility's only window: the destination drive, the
// parts to copy, the free space or the file in hand, the progress bar and
// the Copy and Exit buttons. The run itself lives in the core.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

#include "sarvello/core/sarvello_state.h"

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarvello {

class BarGraphWidget;

class FormSarvello final : public QWidget, public SarvelloView {
public:
    // Runs the window's load (the CD's drive and the free space).
    explicit FormSarvello(Sarvello& state, QWidget* parent = nullptr);
    ~FormSarvello() override;

    std::string DestinationText() const override;
    void SetDestinationText(std::string_view text) override;
    void SetSourceCaption(std::string_view text) override;
    void SetStatus(std::string_view text) override;
    void SetCopyCaption(std::string_view text) override;
    bool CopyDatabaseTicked() const override;
    bool CopyFlagsTicked() const override;
    bool CopyMapsTicked() const override;
    bool CopyPhotosTicked() const override;
    void ShowBar(std::int64_t total, std::int64_t done) override;
    void ClearBar() override;
    void Yield() override;

    // What BarGraph shows, for tests: its scale and its filled part.
    std::int64_t BarTotal() const;
    std::int64_t BarDone() const;

protected:
    // Closing the window is the Exit button.
    void closeEvent(QCloseEvent* event) override;

private:
    Sarvello& state_;
    QLabel* LabelSource = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextDestination = nullptr;
    QLabel* LabelStatus = nullptr;
    QCheckBox* CheckSarvellobase = nullptr;
    QCheckBox* CheckCopyFlags = nullptr;
    QCheckBox* CheckCopyMaps = nullptr;
    QCheckBox* CheckCopyPhotos = nullptr;
    QPushButton* CommandCopy = nullptr;
    QPushButton* CommandQuit = nullptr;
    BarGraphWidget* BarGraph = nullptr;
};

}  // namespace sarvello
