/*
 * Wraps QFileDialog and QMessageBox in free functions, each box titled with the application name.
 * openFileDialog loops: a chosen name holding a wildcard reopens the same dialog in that folder
 * with the pattern as its filter, and only a plain name ends the loop.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// A name with '*' or '?' is treated as a file pattern.
bool isPattern(const QString& name) {
  return name.contains('*') || name.contains('?');
}

}  // namespace

std::optional<QString> openFileDialog(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent, request.title);
  dialog.setFileMode(QFileDialog::AnyFile);  // a typed name that does not exist is returned too
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
  QString pattern = request.initialFileName;
  // Each pass rebuilds the filter list from the request, so a pattern added on one pass does not
  // pile up on the next.
  for (;;) {
    QStringList filters = request.filter.split(";;");
    // The filter of the pattern in the file-name field is the one selected.
    QString selected = filters.first();
    for (const QString& filter : filters) {
      // Picks the filter holding "(pattern)", as "Models (*.MOD)" for "*.MOD"; if several match,
      // the last one wins.
      if (filter.contains("(" + pattern + ")")) selected = filter;
    }
    // A pattern no filter holds gets a filter of its own, as "*.txt (*.txt)", and that filter is
    // selected.
    if (isPattern(pattern) && !request.filter.contains("(" + pattern + ")")) {
      filters << pattern + " (" + pattern + ")";
      selected = filters.last();
    }
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(selected);
    dialog.selectFile(pattern);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString name = QFileInfo(chosen).fileName();
    // A plain name is returned as typed; with AnyFile it need not exist.
    if (!isPattern(name)) return chosen;
    dialog.setDirectory(QFileInfo(chosen).absolutePath());
    pattern = name;
  }
}

std::optional<QString> saveFileDialog(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent, request.title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(request.defaultSuffix);
  dialog.setNameFilters(request.filter.split(";;"));
  if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
  dialog.selectFile(request.initialFileName);
  // The button keeps its own caption unless a label is given.
  if (!request.acceptLabel.isEmpty()) dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void errorBox(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok,
                  parent);
  box.exec();
}

bool askToCancelAndClose(QWidget* parent) {
  return QMessageBox::question(parent, QApplication::applicationName(),
                               "A command is still running. Cancel it and close the window?") ==
         QMessageBox::Yes;
}

bool askYesNo(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, QApplication::applicationName(), question) ==
         QMessageBox::Yes;
}

// Changes the process's current directory, which affects every relative path opened afterwards.
void enterFolderOf(const QString& path) {
  QDir::setCurrent(QFileInfo(path).absolutePath());
}
