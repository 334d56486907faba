#pragma once
// The full-size backgrounds: main window, pages, chart window and about box.

#include <QImage>

namespace skingen {

// The tabs of the main window, in the order of their slots from the left.
enum class MainTab { LinkInfo, SiteSurvey, Profile, Adapter, APInfo, APConfig, APFilter };

constexpr int kMainWidth = 750;
constexpr int kMainHeight = 460;
constexpr int kPageWidth = 595;
constexpr int kPageHeight = 317;

QImage MainBackground(MainTab selected);

enum class PageKind { Link, Survey, Adapter, Profile, ProfSet, Active, APInfo, APConfig, APFilter };
QImage PageBackground(PageKind kind);

QImage ChartBackground();
QImage AboutBackground();

} // namespace skingen
