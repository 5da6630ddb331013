// A model per class in the window: built from a table of three classes, loaded by its NAME.CLS,
// applied with the lines `lad apply` writes, judged per class, explained by the model of the
// class forecast, its rules shown per class and each class's model exported.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableView>

#include "ClassModels.h"
#include "ExplanationPanel.h"
#include "ModelExport.h"
#include "WindowFixture.h"

class WindowClassModelsTest : public WindowFixture {
  Q_OBJECT

  // Three classes that one attribute tells apart.
  const std::string kinds =
      "id;size;kind\nr1;1;ant\nr2;2;ant\nr3;5;bee\nr4;6;bee\nr5;9;cat\nr6;10;cat\n"
      "r7;1.5;ant\nr8;2.5;ant\nr9;5.5;bee\nr10;6.5;bee\nr11;9.5;cat\nr12;10.5;cat\n";

  void openAndBuild(const std::string& table) {
    writeFile(at("kinds.csv"), table);
    form->setImportRunner([](ImportDialog&) { return true; });
    answers.push_back(at("kinds.csv"));
    form->openData();
    gridSizeBox()->setValue(3);
    degreeBox()->setValue(1);
    modelNameBox()->setText("kinds");
    form->buildModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QVERIFY(QFile::exists(at("kinds.CLS")));
  }

  // The Class column of the Patterns tab, row by row.
  QStringList patternSides() {
    tabs()->setCurrentWidget(part<QWidget>("patternsPage"));
    waitForJobs();
    QAbstractItemModel* patterns = part<QTableView>("patternView")->model();
    QStringList sides;
    for (int r = 0; r < patterns->rowCount(); ++r) sides << patterns->index(r, 1).data().toString();
    return sides;
  }

 private slots:
  void appliedAsLadAppliesItExplainedByTheClassForecast() {
    openAndBuild(kinds);
    // The Patterns tab offers each class's model and names the class of each pattern.
    auto* models = part<QComboBox>("classModelBox");
    QCOMPARE(models->count(), 3);
    QCOMPARE(models->itemText(1), QString("Model of class bee"));
    const QStringList ant = patternSides();
    QVERIFY(!ant.isEmpty());
    QVERIFY2(QSet<QString>(ant.begin(), ant.end()).subtract({"ant", "other"}).isEmpty(),
             qPrintable(ant.join(',')));
    auto* sides = part<QComboBox>("classBox");
    QCOMPARE(sides->itemText(1), QString("Class ant"));
    QCOMPARE(sides->itemText(2), QString("Other classes"));
    models->setCurrentIndex(2);
    emit models->activated(2);
    waitForJobs();
    const QStringList cat = patternSides();
    QVERIFY2(QSet<QString>(cat.begin(), cat.end()).subtract({"cat", "other"}).isEmpty(),
             qPrintable(cat.join(',')));
    QVERIFY2(part<QLabel>("noteLabel")->text().contains("kinds-cat.MOD"),
             qPrintable(part<QLabel>("noteLabel")->text()));
    QCOMPARE(sides->itemText(1), QString("Class cat"));

    form->applyModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    const ClassForecasts expected =
        applyClassModels(at("kinds").toStdString(), kinds, form->numberFormat());
    QStringList lines;
    for (const ClassForecast& row : expected.rows) {
      lines << QString::fromStdString(classForecastLine(expected, row, form->numberFormat()));
    }
    QCOMPARE(forecastBox()->toPlainText(), lines.join('\n'));
    const QString figures = part<QPlainTextEdit>("figuresText")->toPlainText();
    QVERIFY2(figures.contains("Confusion matrix") && figures.contains("Weighted average"),
             qPrintable(figures));
    QAbstractItemModel* rows = part<QTableView>("rowsView")->model();
    QCOMPARE(rows->rowCount(), 12);
    QCOMPARE(rows->index(0, 2).data().toString(),
             QString::fromStdString(expected.index.layout.classes[expected.rows[0].forecast]));

    // Saved as CSV, the header names each class's score.
    answers.push_back(at("forecast.csv"));
    form->saveForecast();
    QCOMPARE(plain(readFile(at("forecast.csv"))).split('\n').first(),
             QString("Name,Class,Score,Forecast,Score_ant,Score_bee,Score_cat"));

    // Why this score? of r3 by the model of the class it is forecast.
    QTextCursor cursor = forecastBox()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 2);
    forecastBox()->setTextCursor(cursor);
    QTest::mouseDClick(forecastBox()->viewport(), Qt::LeftButton, {},
                       forecastBox()->cursorRect().center());
    auto* panel = part<ExplanationPanel>("explanationPanel");
    QTRY_VERIFY(panel->isVisible());
    const std::string forecast = expected.index.layout.classes[expected.rows[2].forecast];
    QVERIFY2(panel->text().startsWith("r3 ") && panel->text().contains(QString::fromStdString(
                                                    ", by the model of class " + forecast)),
             qPrintable(panel->text()));
  }

  void loadedByItsIndexAndEachClassExported() {
    openAndBuild(kinds);
    const int positive = positivePatternsBox()->value();
    newWindow();
    answers.push_back(at("kinds.CLS"));
    form->loadModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(modelNameBox()->text(), QString("kinds"));
    QCOMPARE(positivePatternsBox()->value(), positive);
    QCOMPARE(part<QComboBox>("classModelBox")->count(), 3);
    QVERIFY(modelFileBox()->toPlainText().startsWith("Attributes="));

    QDir(work->path()).mkdir("out");
    answers.push_back(at("out/kinds.py"));
    form->exportModel(ExportLanguage::Python);
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(requests.back().acceptLabel, QString("Export"));
    for (const char* file : {"out/kinds-ant.py", "out/kinds-bee.py", "out/kinds-cat.py"}) {
      QVERIFY2(QFile::exists(at(file)), file);
    }
  }

  // Glass's lesson: a class no row is forecast is named, in the figures and the status bar.
  void aClassNeverForecastIsSaid() {
    openAndBuild(kinds);
    writeFile(at("test.csv"), "id;size;kind\nt1;1;ant\nt2;2;cat\nt3;10;bee\n");
    form->setImportRunner([](ImportDialog&) { return true; });
    answers.push_back(at("test.csv"));
    form->openData();
    modelNameBox()->setText("kinds");
    form->applyModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    const QString figures = part<QPlainTextEdit>("figuresText")->toPlainText();
    QVERIFY2(figures.contains("Never forecast: bee"), qPrintable(figures));
    QVERIFY2(statusBar()->currentMessage().contains("Never forecast: bee"),
             qPrintable(statusBar()->currentMessage()));
  }
};

QTEST_MAIN(WindowClassModelsTest)
#include "WindowClassModelsTest.moc"
