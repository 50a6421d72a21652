// The updates window `FormInternetUpdates`: the status text and the Get
// Updates and Close buttons over the program's InternetUpdates object.
#pragma once

#include <QWidget>

#include <functional>
#include <string_view>

#include "wexonda/updates/internet_updates.h"

class QCloseEvent;
class QPlainTextEdit;
class QPushButton;

namespace wexonda {

class FormInternetUpdates final : public QWidget, public UpdatesView {
    Q_OBJECT

public:
    // closed runs once the window has been closed (it is then deleted later).
    FormInternetUpdates(InternetUpdates& updates, std::function<void()> closed, QWidget* parent = nullptr);
    ~FormInternetUpdates() override;

    void SetStatus(std::string_view text) override;
    void SetGetUpdatesEnabled(bool enabled) override;
    void SetCloseEnabled(bool enabled) override;
    void Redraw() override;

    void CommandGetUpdates_Click();
    void CommandClose_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    InternetUpdates& updates_;
    std::function<void()> closed_;
    QPlainTextEdit* txtStatus_;
    QPushButton* commandGetUpdates_;
    QPushButton* commandClose_;
    bool unloaded_ = false;
};

}  // namespace wexonda
