#pragma once

#include <QString>

#include <functional>

class QWidget;

// Runs `work` on a worker thread and returns when it has ended. Meanwhile the windows
// keep painting but take no input, and after a moment a small panel over `owner` says
// what is going on. `work` must not touch widgets or the window's own connection.
void runInBackground(QWidget *owner, const QString &what, const std::function<void()> &work);
