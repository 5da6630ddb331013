// Why this score?: plain numbers, the near misses smallest change first and listed a page at a
// time, and Esc to close.
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeWidget>

#include "ExplanationPanel.h"
#include "PlainNumber.h"
#include "WindowFixture.h"

class ExplanationTest : public WindowFixture {
  Q_OBJECT

  ExplanationPanel* panel() const { return part<ExplanationPanel>("explanationPanel"); }
  QTreeWidgetItem* nearMisses() const {
    auto* sections = part<QTreeWidget>("sections");
    return sections->topLevelItem(sections->topLevelItemCount() - 1);
  }
  // Explains the Forecast line as a user who moves to it with the keyboard and presses Enter.
  void explainLine(int line) {
    QTextCursor cursor = forecastBox()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, line - 1);
    forecastBox()->setTextCursor(cursor);
    QTest::keyClick(forecastBox(), Qt::Key_Down);
    QTest::qWait(20);
    QVERIFY(!panel()->isVisible());  // moving does not open it
    QTest::keyClick(forecastBox(), Qt::Key_Return);
    QTRY_VERIFY(panel()->isVisible());
  }

  void buildAndApply() {
    // A finer grid and looser thresholds than at start: many patterns, many near misses.
    gridSizeBox()->setValue(10);
    negativeHomogeneityBox()->setText("0.5");
    form->buildModel();
    waitForJobs();
    form->applyModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join("|")));
  }

 private slots:
  void plainDecimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("tiny share") << 7.45897943107261E-7 << "0.000000745898";
    QTest::newRow("score") << 0.470777010600019 << "0.470777";
    QTest::newRow("noise of a difference") << 5.1 - 5.0 << "0.1";
    QTest::newRow("negative") << -0.003486104 << "-0.0034861";
    QTest::newRow("whole") << 1234.0 << "1234";
    QTest::newRow("large") << 1e20 << "100000000000000000000";
    QTest::newRow("zero") << 0.0 << "0";
  }
  void plainDecimals() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(plainDecimal(value, NumberFormat{"."}), text);
    QCOMPARE(plainDecimal(value, NumberFormat{","}), QString(text).replace('.', ','));
  }

  void nearMissesGroupedSmallestChangeFirstAPageAtATime() {
    buildAndApply();
    explainLine(5);
    const QString text = panel()->text();
    QVERIFY2(text.startsWith("Obs6 (line 7, class 1): score 0.216667"), qPrintable(text));
    QVERIFY(!text.contains(QRegularExpression("\\d[eE][-+]?\\d")));
    QTreeWidgetItem* misses = nearMisses();
    QVERIFY2(misses->text(0).startsWith("Near misses: 43 patterns failed by one condition, in "),
             qPrintable(misses->text(0)));
    const QRegularExpression changes("in (\\d+) changes");
    const int groups = changes.match(misses->text(0)).captured(1).toInt();
    QVERIFY(groups > 0 && groups <= 43);
    // The first page, then a line that lists more when there are more.
    const int page = ExplanationPanel::kNearMissesShown;
    if (groups > page) {
      QCOMPARE(misses->childCount(), page + 1);
      QCOMPARE(misses->child(page)->text(0),
               QString("Show more (25 of %1 changes listed)").arg(groups));
      part<QTreeWidget>("sections")->itemClicked(misses->child(page), 0);
      misses = nearMisses();
    }
    QCOMPARE(misses->childCount(), groups);
    // Each change once, with its patterns, the changes growing down the first page (measured
    // against the attribute's spread; the spreads of this table's attributes differ by less
    // than a fifth); every near miss is under one of them.
    const QRegularExpression amount("(it lies on it)|\\(by ([0-9.]+)\\)|by more than ([0-9.]+)");
    double last = 0;
    int patterns = 0;
    for (int i = 0; i < groups; ++i) {
      const QString change = misses->child(i)->text(0);
      const QRegularExpressionMatch m = amount.match(change);
      QVERIFY2(m.hasMatch(), qPrintable(change));
      const double by = m.captured(1).isEmpty() ? (m.captured(2) + m.captured(3)).toDouble() : 0;
      if (i < page) QVERIFY2(by >= 0.8 * last, qPrintable(change));  // the first page
      last = by;
      QVERIFY2(change.contains(QString(" (%1 pattern").arg(misses->child(i)->childCount())),
               qPrintable(change));
      patterns += misses->child(i)->childCount();
    }
    QCOMPARE(patterns, 43);
    QVERIFY(misses->child(0)->text(0).contains("(it lies on it)"));
  }

  // Esc closes the panel and it stays closed: clicks and keys in the Forecast leave it so; a
  // double-click opens it again, below the tab bar.
  void escapeClosesAndItStaysClosed() {
    buildAndApply();
    explainLine(2);
    QTest::keyClick(part<QTreeWidget>("sections"), Qt::Key_Escape);
    QVERIFY(!panel()->isVisible());
    QTest::keyClick(forecastBox(), Qt::Key_Escape);
    QTest::keyClick(forecastBox(), Qt::Key_Down);
    QTest::mouseClick(forecastBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(20);
    QVERIFY(!panel()->isVisible());
    QTest::mouseDClick(forecastBox()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(panel()->isVisible());
    const QTabBar* bar = tabs()->tabBar();
    QVERIFY(panel()->geometry().top() >= bar->mapToGlobal(QPoint(0, bar->height())).y());
  }
};

QTEST_MAIN(ExplanationTest)
#include "ExplanationTest.moc"
