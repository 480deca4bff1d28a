#include "exchange/exchangedialogs.h"

#include <QFileDialog>

namespace {

ExchangeDialogs::FolderChooser &folderChooser()
{
    static ExchangeDialogs::FolderChooser chooser;
    return chooser;
}

ExchangeDialogs::FileChooser &fileChooser()
{
    static ExchangeDialogs::FileChooser chooser;
    return chooser;
}

} // namespace

QString ExchangeDialogs::chooseFolder(QWidget *owner, const QString &prompt)
{
    if (folderChooser())
        return folderChooser()(owner, prompt);
    return QFileDialog::getExistingDirectory(owner, prompt, QString(), QFileDialog::ShowDirsOnly);
}

QString ExchangeDialogs::choosePackage(QWidget *owner, const QString &folder, const QString &filter,
                                       const QString &title)
{
    if (fileChooser())
        return fileChooser()(owner, folder, filter);
    // The filter shows as "*.vqd (导入文件)"; its patterns stay out of sight.
    return QFileDialog::getOpenFileName(owner, title, folder, filter, nullptr, QFileDialog::HideNameFilterDetails);
}

void ExchangeDialogs::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

void ExchangeDialogs::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

QString ExchangeDialogs::packageFilter()
{
    return QStringLiteral("*.vqd (导入文件) (*.vqd *.VQD)");
}
