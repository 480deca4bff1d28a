#pragma once

#include <QString>

#include <functional>

class QWidget;

// The folder and file pickers of the data exchange, behind a seam that tests replace.
class ExchangeDialogs final
{
public:
    using FolderChooser = std::function<QString(QWidget *owner, const QString &prompt)>;
    using FileChooser = std::function<QString(QWidget *owner, const QString &folder, const QString &filter)>;

    // "" when the teacher cancels.
    static QString chooseFolder(QWidget *owner, const QString &prompt);
    static QString choosePackage(QWidget *owner, const QString &folder, const QString &filter,
                                 const QString &title = QStringLiteral("导入数据"));

    // An empty chooser brings the real dialog back.
    static void setFolderChooser(FolderChooser chooser);
    static void setFileChooser(FileChooser chooser);

    // "*.vqd (导入文件)", matching ".VQD" as well on systems whose names keep their case.
    static QString packageFilter();
};
