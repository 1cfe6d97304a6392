// The graphics library of the emulated machine: the classic BGI operations, drawing onto the
// pages of the display file (platform/machine/display.h) in the 640 x 350, 16-colour, two-page
// mode, whose extremes ega::kMaxX and ega::kMaxY come with this header (machine/screen.h).
// Coordinates are relative to the current viewport and clipped by it (PutImage alone is clipped
// only by the screen, below); any signed 16-bit value is safe.
// Results are reported only through GraphResult, as the old library did. Drawing while no
// graphics mode is open writes "BGI Error: Graphics not initialized (use InitGraph)" and ends
// the program with exit code 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/screen.h"

// Colour numbers.
inline constexpr std::uint16_t kBlack = 0;
inline constexpr std::uint16_t kBlue = 1;
inline constexpr std::uint16_t kGreen = 2;
inline constexpr std::uint16_t kCyan = 3;
inline constexpr std::uint16_t kRed = 4;
inline constexpr std::uint16_t kMagenta = 5;
inline constexpr std::uint16_t kBrown = 6;
inline constexpr std::uint16_t kLightGray = 7;
inline constexpr std::uint16_t kDarkGray = 8;
inline constexpr std::uint16_t kLightBlue = 9;
inline constexpr std::uint16_t kLightGreen = 10;
inline constexpr std::uint16_t kLightCyan = 11;
inline constexpr std::uint16_t kLightRed = 12;
inline constexpr std::uint16_t kLightMagenta = 13;
inline constexpr std::uint16_t kYellow = 14;
inline constexpr std::uint16_t kWhite = 15;

// Drivers and modes.
inline constexpr std::int16_t kDetect = 0;
inline constexpr std::int16_t kEgaDriver = 3;
inline constexpr std::int16_t kVgaDriver = 9;
inline constexpr std::int16_t kEgaHigh = 1;  // 640 x 350, 16 colours, two pages

// GraphResult codes.
inline constexpr std::int16_t grOk = 0;
inline constexpr std::int16_t grNoInitGraph = -1;
inline constexpr std::int16_t grNotDetected = -2;
inline constexpr std::int16_t grFileNotFound = -3;
inline constexpr std::int16_t grInvalidDriver = -4;
inline constexpr std::int16_t grNoLoadMem = -5;
inline constexpr std::int16_t grNoScanMem = -6;
inline constexpr std::int16_t grNoFloodMem = -7;
inline constexpr std::int16_t grFontNotFound = -8;
inline constexpr std::int16_t grNoFontMem = -9;
inline constexpr std::int16_t grInvalidMode = -10;
inline constexpr std::int16_t grError = -11;
inline constexpr std::int16_t grIOerror = -12;
inline constexpr std::int16_t grInvalidFont = -13;
inline constexpr std::int16_t grInvalidFontNum = -14;
inline constexpr std::int16_t grInvalidVersion = -18;

// Fill patterns, write modes, PutImage operations, text.
inline constexpr std::uint16_t kEmptyFill = 0;
inline constexpr std::uint16_t kSolidFill = 1;
inline constexpr std::uint16_t kUserFill = 12;
inline constexpr std::int16_t kCopyMode = 0;
inline constexpr std::int16_t kXorMode = 1;
inline constexpr std::int16_t kOrMode = 2;
inline constexpr std::uint16_t kCopyPut = 0;
inline constexpr std::uint16_t kXorPut = 1;
inline constexpr std::uint16_t kOrPut = 2;
inline constexpr std::uint16_t kAndPut = 3;
inline constexpr std::uint16_t kNotPut = 4;
inline constexpr std::uint16_t kDefaultFont = 0;
inline constexpr std::uint16_t kTriplexFont = 1;
inline constexpr std::uint16_t kHorizontalDirection = 0;

struct PointType {
  std::int16_t x;
  std::int16_t y;
};

// Mode and errors.
void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view driver_path);
void SetGraphMode(std::int16_t mode);
void CloseGraph();
std::int16_t GraphResult();
std::string GraphErrorMsg(std::int16_t code);
std::uint16_t GetMaxColor();

// State.
void SetViewPort(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool clip);
void ClearViewPort();
void SetColor(std::uint16_t colour);
void SetBkColor(std::uint16_t colour);
void SetFillStyle(std::uint16_t pattern, std::uint16_t colour);
void SetWriteMode(std::int16_t mode);
void GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp);
void SetAspectRatio(std::uint16_t xasp, std::uint16_t yasp);
void SetActivePage(std::uint16_t page);
void SetVisualPage(std::uint16_t page);

// Drawing.
void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour);
std::uint16_t GetPixel(std::int16_t x, std::int16_t y);
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void Rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void FillPoly(std::span<const PointType> points);
void FloodFill(std::int16_t x, std::int16_t y, std::uint16_t border);
void Arc(std::int16_t x, std::int16_t y, std::uint16_t start_angle, std::uint16_t end_angle,
         std::uint16_t radius);

// Images. NOTE: the block passed to GetImage must hold ImageSize bytes of the same rectangle.
std::uint16_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* bitmap);
// NOTE: PutImage places the image relative to the viewport's corner but is clipped only by the
// screen, never by the viewport: an image crossing the screen's left or right edge or starting
// above its top is not drawn at all, and its rows below the bottom are dropped.
void PutImage(std::int16_t x, std::int16_t y, const void* bitmap, std::uint16_t operation);

// Text in the library's fonts: 0 the built-in 8 x 8 font, 1 the stroked font of "TRIP.CHR".
void SetTextStyle(std::uint16_t font, std::uint16_t direction, std::uint16_t size);
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);
std::uint16_t TextWidth(std::string_view text);
std::uint16_t TextHeight(std::string_view text);
