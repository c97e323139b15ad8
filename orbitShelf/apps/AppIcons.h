#pragma once

#include <QIcon>
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

class ActiveApp;
class AppsSource;
class Windows;
struct RunningApp;

// The picture an application's button shows, in this order: its desktop
// entry's icon (icon theme, then the pictures folder), else the first of its
// windows' own pictures, else the theme icon named after its class; null
// when none is found (the bar then draws the generic picture).
void resolveAppIcon(ActiveApp& app, const RunningApp& running, AppsSource& source);

// One icon holding every size a window offers, so that painting picks the
// size nearest the button; null for none.
QIcon iconFromPictures(const std::vector<QImage>& pictures);

// The icons of the windows that show another desktop entry than their
// application's, looked up by name; a window that showed the same entry
// before keeps the icon it had (`previous`, by number).
void resolveWindowIcons(const std::vector<std::shared_ptr<Windows>>& windows, const RunningApp& running,
    const std::vector<std::shared_ptr<Windows>>& previous, AppsSource& source);

// The picture of one window's button: its own entry's icon when it shows
// another entry than its application's, else its application's icon (null
// when neither has one).
QIcon windowButtonIcon(const ActiveApp* app, const Windows& window);
