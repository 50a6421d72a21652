// The one QApplication of a Qt test binary, with the program's own look, so
// that the windows under test measure and draw their captions as the
// program does.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include "platform/qt/qt_look.h"

namespace testing_support {

// Never destroyed: at exit Qt's own statics (the input device list the
// simulated mouse registers with, those made once windows were shown) are
// gone before a static application would be.
inline QApplication& QtTestApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "wexonda_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* application = new QApplication(argc, argv);
        platform::ApplyProgramLook(*application);
        return application;
    }();
    return *app;
}

}  // namespace testing_support
