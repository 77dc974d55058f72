#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class FormulaDatabase;
class QWidget;

// Hands an address or a local file to the system's default program; returns
// whether that could be started. The commands below take one so that tests
// can watch what would be opened; an empty one means QDesktopServices.
using UrlOpener = std::function<bool(const QUrl &)>;

// "帮助": opens the first file of the program folder whose name matches
// "软件说明书*.*" (in name order), else of shippedFileFolders. Without one nothing happens.
void openManual(QWidget *parent, const QString &appDir, const UrlOpener &opener = {});

// "公式城市列表": writes the page of every province, city and formula of the
// database and the user's formulas into the user's cache folder
// ("公式城市列表.html", the folder readable by the user only) and opens it. An error is shown as "出错：" and
// the message, caption "错误".
void openCityList(QWidget *parent, const FormulaDatabase &database, const QStringList &userLines,
                  const UrlOpener &opener = {});

// The file openCityList writes.
QString cityListFileName();

// "加QQ讨论群": opens the join page of the discussion group; with no address
// set, says so in a message box ("提示") instead.
void openDiscussionGroup(QWidget *parent, const QString &url, const UrlOpener &opener = {});

// Opens an address with the given opener, or the system's default program.
bool openWith(const UrlOpener &opener, const QUrl &url);
