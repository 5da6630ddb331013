/*
 * Sets up the shared look of the window: 8-point monospaced and proportional fonts that fall back
 * to a platform family, and a 10-point monospaced tab font. It also makes non-wrapping monospaced
 * text boxes, changes CRLF line ends to LF for display, and gives a class colour from a palette
 * that repeats.
 */
#include "WindowLook.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <iterator>

#include "QtText.h"

namespace {

// A font at 8 points, or the platform's closest one when it lacks the family.
QFont eightPoint(const char* family, QFontDatabase::SystemFont closest) {
  QFont font(family);
  // The second family is the fallback used when the first is missing.
  font.setFamilies({family, QFontDatabase::systemFont(closest).family()});
  font.setPointSize(8);
  return font;
}

}  // namespace

QFont monospacedFont() {
  return eightPoint("Courier New", QFontDatabase::FixedFont);
}

QFont tabFont() {
  QFont font("DejaVu Sans Mono");
  font.setFamilies({"DejaVu Sans Mono", "Liberation Mono",
                    QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(10);
  return font;
}

QFont proportionalFont() {
  return eightPoint("Tahoma", QFontDatabase::GeneralFont);
}

QPlainTextEdit* plainTextBox(QWidget* parent, const QColor& background) {
  auto* box = new QPlainTextEdit(parent);
  box->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->setFont(monospacedFont());
  // Tab moves focus instead of typing a tab into the box.
  box->setTabChangesFocus(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Text, Qt::black);
  box->setPalette(palette);
  return box;
}

QString displayText(const std::string& text) {
  QString shown = fromUtf8(text);
  // The box then holds only '\n' line ends, the ones boxLines splits on.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QColor classColour(int k) {
  static const QColor palette[] = {
      QColor(0, 114, 178),  QColor(230, 159, 0),   QColor(0, 158, 115),  QColor(213, 94, 0),
      QColor(86, 180, 233), QColor(204, 121, 167), QColor(240, 228, 66), QColor(0, 0, 0)};
  constexpr int size = static_cast<int>(std::size(palette));
  // The double modulo keeps negative k in range: k = -1 gives 7 and k = 9 gives 1.
  return palette[((k % size) + size) % size];
}
