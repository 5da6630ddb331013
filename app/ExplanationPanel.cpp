/*
 * Builds and fills the floating "Why this score?" panel. explain checks the row against the source
 * table, computes the row's explanation and its grouped near misses, stores them with the title,
 * and then calls showExplanation. showExplanation rebuilds the summary label and the section tree
 * from that stored state alone, so it can be called again at any time. showMoreNearMisses only
 * raises the count of change groups listed and redraws, so it needs an explanation already shown.
 * Each line put in the summary or the tree is also gathered into text_, except the "... and N
 * more" line of a group and the "Show more" item.
 */
#include "ExplanationPanel.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "LadError.h"
#include "NearMissOrder.h"
#include "PatternBrowse.h"
#include "PatternReport.h"
#include "PlainNumber.h"
#include "QtText.h"

namespace {

// A top-level section with more children than this starts folded. The near-miss section is the
// exception, as the loop at the end of showExplanation shows.
constexpr int kLongestOpenSection = 30;
// The data of the "Show more" line of the near misses.
constexpr int kShowMoreRole = Qt::UserRole + 1;

}  // namespace

// Qt::Tool makes this a tool window over its parent. The system fixed-width face, used below for
// both widgets, lets showExplanation measure the column width in characters.
ExplanationPanel::ExplanationPanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName("ExplanationPanel");
  setWindowTitle("Why this score?");
  summaryLabel_ = new QLabel(this);
  summaryLabel_->setObjectName("summaryLabel");
  summaryLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summaryLabel_->setMargin(4);
  sections_ = new QTreeWidget(this);
  sections_->setObjectName("sections");
  sections_->setHeaderHidden(true);
  sections_->setUniformRowHeights(true);
  sections_->setTextElideMode(Qt::ElideNone);
  sections_->header()->setStretchLastSection(false);
  sections_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  summaryLabel_->setFont(font);
  sections_->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(summaryLabel_);
  layout->addWidget(sections_, 1);
  resize(900, 460);
  // Both activation (double-click or Enter) and a single click react, but only on the item flagged
  // with kShowMoreRole. Other items have no such data, and it reads as false.
  connect(sections_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    if (item->data(0, kShowMoreRole).toBool()) showMoreNearMisses();
  });
  connect(sections_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (item->data(0, kShowMoreRole).toBool()) showMoreNearMisses();
  });
}

// Formats with the model's own number format, so source_ must be set. explain returns before
// drawing when there is no source.
QString ExplanationPanel::plain(double value) const {
  return plainDecimal(value, source_->rules().format());
}

void ExplanationPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Returns silently when there is no table or the row is past its end. The state is reset before
// the try, so a throw leaves no stale explanation: the error is appended to the title, and
// showExplanation then shows only that title.
void ExplanationPanel::explain(std::size_t row) {
  if (!hasSource() || row >= source_->table().rows()) return;
  const ObservationTable& table = source_->table();
  title_ = fromUtf8(observationTitle(table, row));
  if (!caption_.isEmpty()) title_ += ", by " + caption_;
  shown_.reset();
  nearMissGroups_.clear();
  nearMissesShown_ = kNearMissesShown;
  try {
    shown_ = explainObservation(source_->rules(), table.values(row));
    nearMissGroups_ = nearMissGroups(source_->rules(), *shown_);
  } catch (const std::exception& e) {
    title_ += ": " + fromUtf8(messageWithFullStop(e.what()));
  }
  showExplanation();
  setWindowTitle("Why this score? " + fromUtf8(table.name(row)));
  // Placed only the first time it appears, and only when it has a parent. Once placed_ is set,
  // where the user moves it is kept.
  if (!isVisible() && !placed_ && parentWidget() != nullptr) {
    // First shown over the right of the window, below the tab bar, where the Forecast lines
    // leave room: the tabs stay in reach.
    const QWidget* window = parentWidget()->window();
    // Used when the window has no QTabWidget named "tabs". Otherwise top is 8 pixels below the
    // bottom of that tab bar.
    int top = 120;
    if (const QTabWidget* tabs = window->findChild<QTabWidget*>("tabs")) {
      top = tabs->tabBar()->mapTo(window, QPoint(0, tabs->tabBar()->height())).y() + 8;
    }
    const int room = window->height() - top - 8;
    // Shrinks only when there are more than 200 pixels of room. For example, a window 700 high
    // with top at 150 gives a room of 542, so the panel's 460 is kept.
    if (room > 200 && height() > room) resize(width(), room);
    // The right edge sits 16 pixels in from the window's right side. The max keeps the left edge
    // on the window when the panel is wider than it.
    move(window->mapToGlobal(QPoint(std::max(0, window->width() - width() - 16), top)));
    placed_ = true;
  }
  // Shown and raised even when already visible, so that choosing another row brings the panel
  // forward.
  show();
  raise();
}

void ExplanationPanel::showMoreNearMisses() {
  if (!shown_) return;
  // nearMissesShown_ starts at kNearMissesShown and only grows, so this adds itself: 25, 50, 100,
  // 200 and so on. explain sets it back to 25.
  nearMissesShown_ += std::max(kNearMissesShown, nearMissesShown_);  // doubles each time
  showExplanation();
}

// Clears the tree and rebuilds every line from shown_, title_ and nearMissGroups_.
void ExplanationPanel::showExplanation() {
  sections_->clear();
  QStringList lines;
  // With no explanation (none computed, or it failed), only the title shows, and text() returns
  // it.
  if (!shown_) {
    summaryLabel_->setText(title_);
    text_ = title_;
    return;
  }
  const Explanation& e = *shown_;
  const ModelRules& rules = source_->rules();
  const QStringList summary{title_ + ": score " + plain(e.score),
                            QString("  = %1/%2 positive patterns - %3/%4 negative patterns")
                                .arg(e.forPatterns.size())
                                .arg(e.positivePatterns)
                                .arg(e.againstPatterns.size())
                                .arg(e.negativePatterns)};
  // Names padded to the longest the model has, so that the rules line up.
  const int nameWidth =
      2 +
      static_cast<int>(
          QString::number(std::max(rules.positiveCount(), rules.negativeCount())).size()) +
      1;
  // Pads each name to 2 plus the digits of the larger pattern count plus 1. For example, 113
  // positive and 91 negative patterns give 2 + 3 + 1 = 6 characters.
  const auto name = [&](std::int32_t j) {
    return fromUtf8(rules.name(j)).leftJustified(nameWidth);
  };
  // The strongest few each way: the patterns that cover the largest share of their class on
  // the table, in the summary; the sections below list them all.
  QStringList strongest;
  // Takes the list by value, so sorting it does not reorder e.forPatterns or e.againstPatterns,
  // which the sections below list as they are. An empty list adds no heading.
  const auto strongestOf = [&](std::vector<std::int32_t> patterns, const char* caption) {
    if (patterns.empty()) return;
    sortPatterns(*source_, patterns, PatternColumn::Prevalence, false);
    strongest << QString("Strongest %1:").arg(caption);
    for (std::size_t i = 0; i < patterns.size() && i < kStrongestShown; ++i) {
      // Prevalence may be absent; the line then has no parenthesis.
      const std::optional<double> prevalence = source_->prevalence(patterns[i]);
      strongest << "  " + name(patterns[i]) + fromUtf8(rules.rule(patterns[i])) +
                       (prevalence ? "  (prevalence " + plain(*prevalence) + ")" : QString());
    }
  };
  strongestOf(e.forPatterns, "for");
  strongestOf(e.againstPatterns, "against");
  lines << summary << strongest;
  int longest = 0;
  // Each child line goes into the tree and, indented two spaces, into lines. longest counts that
  // indent, since it sizes the column.
  const auto child = [&](QTreeWidgetItem* section, const QString& text) {
    new QTreeWidgetItem(section, {text});
    lines << "  " + text;
    longest = std::max(longest, static_cast<int>(text.size()) + 2);
  };
  const auto heading = [&](const QString& text) {
    lines << text;
    longest = std::max(longest, static_cast<int>(text.size()));
    return new QTreeWidgetItem(sections_, {text});
  };
  const auto list = [&](const std::vector<std::int32_t>& patterns, const char* caption,
                        double share) {
    // A positive share gets a "+", a negative one prints its own minus, and zero has no sign.
    QTreeWidgetItem* section = heading(QString("%1: %2 patterns, each %3%4")
                                           .arg(caption)
                                           .arg(patterns.size())
                                           .arg(share > 0 ? "+" : "")
                                           .arg(plain(share)));
    // Caps the lines at kPatternsShown. For example, 2500 patterns list 2000 and then "... and 500
    // more".
    const std::size_t listed = std::min(patterns.size(), std::size_t{kPatternsShown});
    for (std::size_t i = 0; i < listed; ++i) {
      child(section, name(patterns[i]) + fromUtf8(rules.rule(patterns[i])));
    }
    if (listed < patterns.size()) {
      child(section,
            QString("... and %1 more (lad explain lists them all)").arg(patterns.size() - listed));
    }
  };
  list(e.forPatterns, "For", e.positiveShare);
  list(e.againstPatterns, "Against", e.negativeShare);

  // The near misses by the change that matters: each change once, with the score after it and
  // the patterns it would satisfy; the smallest change first, a page at a time.
  QTreeWidgetItem* misses =
      heading(QString("Near misses: %1 patterns failed by one condition, in %2 changes, the "
                      "smallest first")
                  .arg(e.nearMisses.size())
                  .arg(nearMissGroups_.size()));
  // Lists at most nearMissesShown_ change groups; showMoreNearMisses raises that bound.
  const std::size_t listed =
      std::min(nearMissGroups_.size(), static_cast<std::size_t>(nearMissesShown_));
  for (std::size_t i = 0; i < listed; ++i) {
    const NearMissGroup& g = nearMissGroups_[i];
    // The group's first near miss stands for the change: its attribute, bound and score after it
    // describe the whole group.
    const NearMiss& m = *g.first;
    const QString attribute =
        fromUtf8(rules.attributeName(static_cast<std::size_t>(m.condition.attribute)));
    // A lowering change of 0 means the value lies exactly on the bound. Otherwise the change is
    // negative and is shown as its positive size.
    const QString change =
        m.raise
            ? "raise it to " + plain(m.bound) + " (by " + plain(m.change) + ")"
            : "lower it below " + plain(m.bound) +
                  (m.change == 0 ? " (it lies on it)" : " (by more than " + plain(-m.change) + ")");
    // A missing value is held as NaN.
    const QString text =
        attribute + (std::isnan(m.value) ? " is missing" : " is " + plain(m.value)) + ": " +
        change + " -> score " + plain(m.scoreAfter) +
        QString(g.misses.size() == 1 ? " (%1 pattern)" : " (%1 patterns)").arg(g.misses.size());
    child(misses, text);
    // child does not return the item it made, so it is taken back as the last child of the
    // section.
    QTreeWidgetItem* group = misses->child(misses->childCount() - 1);
    const std::size_t shown = std::min(g.misses.size(), std::size_t{kPatternsShown});
    // Each group's patterns are capped at kPatternsShown too, and are indented four spaces in the
    // text.
    for (std::size_t p = 0; p < shown; ++p) {
      const NearMiss& one = e.nearMisses[g.misses[p]];
      const QString line = name(one.pattern) + fromUtf8(rules.rule(one.pattern)) +
                           " fails: " + fromUtf8(rules.conditionText(one.condition));
      new QTreeWidgetItem(group, {line});
      lines << "    " + line;
      longest = std::max(longest, static_cast<int>(line.size()) + 4);
    }
    if (shown < g.misses.size()) {
      new QTreeWidgetItem(
          group,
          {QString("... and %1 more (lad explain lists them all)").arg(g.misses.size() - shown)});
    }
  }
  // The "Show more" item is flagged by kShowMoreRole, so clicking it lists more. It is not added
  // to lines or to longest.
  if (listed < nearMissGroups_.size()) {
    const auto more = static_cast<qsizetype>(nearMissGroups_.size() - listed);
    auto* item = new QTreeWidgetItem(
        misses,
        {QString("Show more (%1 of %2 changes listed)").arg(listed).arg(nearMissGroups_.size())});
    item->setData(0, kShowMoreRole, true);
    item->setToolTip(0, QString("%1 more changes; click to list more").arg(more));
    QFont bold = item->font(0);
    bold.setUnderline(true);
    item->setFont(0, bold);
  }
  text_ = lines.join('\n');
  // One column as wide as the longest line, so that nothing is cut off and the panel scrolls
  // sideways; measured by characters, since the face is monospace.
  sections_->setColumnWidth(0, (longest + 4) * sections_->fontMetrics().horizontalAdvance('M'));
  // For example, a longest line of 60 characters gives a column 64 widths of 'M' wide. Here the
  // top-level sections are walked: one with 31 lines starts folded, while the near misses, always
  // the last section, stay open.
  for (int i = 0; i < sections_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = sections_->topLevelItem(i);
    // The near misses are the news: they stay open however many there are.
    const bool last = i + 1 == sections_->topLevelItemCount();
    item->setExpanded(last || item->childCount() <= kLongestOpenSection);
  }
  // The label shows only the score, its count and the strongest patterns; the tree holds the full
  // sections.
  summaryLabel_->setText((summary + strongest).join('\n'));
}
