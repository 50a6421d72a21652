// The program's look on every window: one font family at the design's sizes,
// and disabled text that stays readable on the window grey.
#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>

class QApplication;

namespace platform {

// The family every caption is drawn in. Its widths are close to those of the
// font the windows were designed with, so the design's captions fit the
// design's control sizes.
inline constexpr const char* kProgramFontFamily = "Liberation Sans";

// Disabled captions: dark enough for a contrast above 4.5:1 on the
// configuration window's grey (C0C0C0), still lighter than enabled text.
inline constexpr QRgb kDisabledTextColour = 0x4D4D4D;

// The program's font at a design size in points. The windows keep the
// design's pixel sizes, so the design's points become pixels at the design's
// 96 dots per inch: captions keep their size relative to their controls on
// any screen.
QFont DesignFont(double points, bool bold);

// The system's colour values are 0x00BBGGRR: red in the low byte.
QColor ColourFromBgr(std::uint32_t bgr);
std::uint32_t BgrFromColour(const QColor& colour);

// Sets the application's font (the design's 8.25 points, regular) and its
// palette's disabled text colour. Called once, before any window is made.
void ApplyProgramLook(QApplication& application);

}  // namespace platform
