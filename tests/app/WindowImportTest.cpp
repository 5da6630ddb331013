// Open Data of a table not in the plain form: the import dialog, its defaults, OK and Cancel,
// and the commands that read the table as the dialog said.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>

#include "WindowFixture.h"

namespace {

const QString kTables = LAD_TEST_TABLES_DIR;

}  // namespace

class WindowImportTest : public WindowFixture {
  Q_OBJECT

  // Copies a table of tests/tables into the test's folder.
  QString copied(const QString& name) {
    const QString to = at(name);
    if (!QFile::copy(kTables + "/" + name, to)) qFatal("cannot copy %s", qPrintable(name));
    return to;
  }
  // Opens a file by Open Data with the import dialog answered by `answer`: the number of
  // dialogs shown.
  int openWithDialog(const QString& path, std::function<bool(ImportDialog&)> answer) {
    int shown = 0;
    form->setImportRunner([&](ImportDialog& dialog) {
      ++shown;
      return answer(dialog);
    });
    answers.push_back(path);
    form->openData();
    return shown;
  }

 private slots:
  void patientsOfferTheReadingsDefaultsAndBuildWithTheChoices() {
    const QString patients = copied("patients.csv");
    // What the dialog offered, read while it is open.
    QStringList offered;
    QStringList categories;
    QString previewWeight;
    int previewColumns = 0;
    bool okBeforeChoice = true;
    bool okAfterChoice = false;
    const int shown = openWithDialog(patients, [&](ImportDialog& dialog) {
      offered << dialog.separatorBox()->currentText() << dialog.idBox()->currentText()
              << dialog.classBox()->currentText() << dialog.positiveBox()->currentText()
              << dialog.missingBox()->text();
      okBeforeChoice = dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled();
      for (int c = 0; c < dialog.roleTable()->rowCount(); ++c) {
        categories << dialog.roleTable()->item(c, 0)->text() + ": " +
                          dialog.roleBox(c)->currentText();
      }
      previewColumns = dialog.preview()->columnCount();
      previewWeight = dialog.preview()->item(0, 3)->text();
      dialog.positiveBox()->setCurrentText("sick");
      okAfterChoice = dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled();
      return dialog.emptyMissingBox()->isChecked();
    });
    QCOMPARE(shown, 1);
    // Two classes that are not 0 and 1: the positive one must be chosen before OK.
    QCOMPARE(offered, (QStringList{"found (;)", "patient", "outcome",
                                   "(choose the positive class)", "? NA"}));
    QVERIFY(!okBeforeChoice);
    QVERIFY(okAfterChoice);
    // Every column with its role: the names, the class, the text ones as categories.
    QCOMPARE(categories,
             (QStringList{"patient: row name", "age: attribute", "colour: category",
                          "weight: attribute", "sample date: category", "outcome: class"}));
    QCOMPARE(previewColumns, 6);
    QCOMPARE(previewWeight, QString("61,5"));
    // The data box holds the file's text as it is, and the status bar what was read.
    QCOMPARE(dataBox()->toPlainText(), plain(readFile(patients)));
    QVERIFY2(statusBar()->currentMessage().contains("rows") &&
                 statusBar()->currentMessage().contains("2 classes"),
             qPrintable(statusBar()->currentMessage()));
    QCOMPARE(form->readingOptions().positive, std::string("sick"));
    QCOMPARE(form->readingOptions().idColumn, std::string("patient"));
    // The Data tab summarizes the table as it is read: a category's values are attributes.
    tabs()->setCurrentWidget(part<QWidget>("dataPage"));
    waitForJobs();
    QStringList attributes;
    auto* attributeTable = part<QTableWidget>("attributeTable");
    for (int r = 0; r < attributeTable->rowCount(); ++r) {
      attributes << attributeTable->item(r, 0)->text();
    }
    QVERIFY2(attributes.contains("weight") && attributes.contains("colour=red") &&
                 !attributes.contains("outcome"),
             qPrintable(attributes.join('|')));
    QVERIFY2(part<QLabel>("dataNote")->text().contains("(7 of class sick, 7 of class well)"),
             qPrintable(part<QLabel>("dataNote")->text()));
    // Its grid has the file's columns, cut at the file's separator.
    QAbstractItemModel* grid = part<QTableView>("dataGrid")->model();
    QCOMPARE(grid->columnCount(), 6);
    QCOMPARE(grid->headerData(3, Qt::Horizontal).toString(), QString("weight"));
    QCOMPARE(grid->index(0, 3).data().toString(), QString("61,5"));

    gridSizeBox()->setValue(3);
    degreeBox()->setValue(2);
    modelNameBox()->setText("patients");
    form->buildModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QVERIFY(QFile::exists(at("patients.TBL")));
    QVERIFY(readFile(at("patients.TBL")).find("\"sick\"") != std::string::npos);

    // New rows without a class column: applied by the model's layout.
    const QString fresh = copied("patients-new.csv");
    QCOMPARE(openWithDialog(fresh, [](ImportDialog&) { return true; }), 1);
    form->applyModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    const QString forecast = forecastBox()->toPlainText();
    QVERIFY2(forecast.contains("n1") && forecast.contains("n3"), qPrintable(forecast));
    // Rows without a class are not judged, yet each has its forecast class.
    QAbstractItemModel* rows = part<QTableView>("rowsView")->model();
    QCOMPARE(rows->rowCount(), 3);
    for (int r = 0; r < rows->rowCount(); ++r) {
      const QString forecastClass = rows->index(r, 2).data().toString();
      // Named by the table's classes.
      QVERIFY2(forecastClass.startsWith("sick") || forecastClass.startsWith("well") ||
                   forecastClass == "undecided",
               qPrintable(forecastClass));
      QCOMPARE(rows->index(r, 4).data().toString(), QString("not judged"));
    }
  }

  void threeClassesBuildOneModelPerClassByDefault() {
    writeFile(at("kinds.csv"),
              "id;size;kind\nr1;1;ant\nr2;2;ant\nr3;5;bee\nr4;6;bee\nr5;9;cat\nr6;10;cat\n");
    QString positive;
    bool ok = false;
    QCOMPARE(openWithDialog(at("kinds.csv"),
                            [&](ImportDialog& dialog) {
                              positive = dialog.positiveBox()->currentText();
                              ok = dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled();
                              return true;
                            }),
             1);
    QCOMPARE(positive, QString("all classes (one model per class)"));
    QVERIFY(ok);
    QVERIFY2(statusBar()->currentMessage().contains("3 classes"),
             qPrintable(statusBar()->currentMessage()));
    tabs()->setCurrentWidget(part<QWidget>("dataPage"));
    waitForJobs();
    QCOMPARE(part<QLabel>("dataNote")->text(),
             QString("The data box (kinds.csv): 6 rows of 3 classes, 1 attributes."));
    gridSizeBox()->setValue(3);
    degreeBox()->setValue(1);
    modelNameBox()->setText("kinds");
    form->buildModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QVERIFY(QFile::exists(at("kinds.CLS")));
  }

  // Number classes with two besides 0 and 1 offer 1 against 0 first, and one model per class
  // on request; each choice builds what `lad build` builds.
  void numberClassesOfferOneAgainstZeroAndAllClasses() {
    writeFile(at("grades.csv"),
              "id;size;grade\nr1;1;0\nr2;2;0\nr3;5;1\nr4;6;1\nr5;9;2\nr6;10;-1\n");
    for (const bool all : {false, true}) {
      QStringList offered;
      QCOMPARE(openWithDialog(at("grades.csv"),
                              [&](ImportDialog& dialog) {
                                for (int i = 0; i < dialog.positiveBox()->count(); ++i) {
                                  offered << dialog.positiveBox()->itemText(i);
                                }
                                if (all) dialog.positiveBox()->setCurrentIndex(1);
                                return true;
                              }),
               1);
      QCOMPARE(offered.mid(0, 2), QStringList({"1 against 0 (other classes on neither side)",
                                               "all classes (one model per class)"}));
      gridSizeBox()->setValue(3);
      degreeBox()->setValue(1);
      modelNameBox()->setText(all ? "grades-all" : "grades");
      form->buildModel();
      waitForJobs();
      QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
      QCOMPARE(QFile::exists(at("grades-all.CLS")), all);
      QCOMPARE(QFile::exists(at("grades.MOD")), true);
    }
  }

  // Each column's role: a sample number set to "ignore" is left out of the model, and a role of
  // row name or class moves that role from the column that had it.
  void columnRolesLeaveAnIdNumberOut() {
    writeFile(at("bc.csv"),
              "Id,Thickness,Mitoses,Class\n1000025,5,1,benign\n1002945,5,1,benign\n"
              "1015425,3,1,benign\n1016277,8,1,malignant\n1017023,9,2,malignant\n"
              "1017122,10,1,malignant\n");
    QStringList roles;
    QCOMPARE(openWithDialog(at("bc.csv"),
                            [&](ImportDialog& dialog) {
                              using Role = ImportDialog::Role;
                              dialog.roleBox(1)->setCurrentIndex(int(Role::RowName));
                              dialog.roleBox(2)->setCurrentIndex(int(Role::Class));
                              roles << dialog.idBox()->currentText()
                                    << dialog.classBox()->currentText()
                                    << dialog.roleBox(3)->currentText() + " " +
                                           dialog.roleBox(1)->currentText();
                              dialog.roleBox(3)->setCurrentIndex(int(Role::Class));
                              dialog.roleBox(1)->setCurrentIndex(int(Role::Attribute));
                              dialog.roleBox(0)->setCurrentIndex(int(Role::Ignore));
                              dialog.positiveBox()->setCurrentText("malignant");
                              return true;
                            }),
             1);
    // The class went to Mitoses, and its old column took its own default role back.
    QCOMPARE(roles.mid(0, 2), (QStringList{"Thickness", "Mitoses"}));
    QVERIFY2(!roles[2].startsWith("class") && roles[2].endsWith(" row name"), qPrintable(roles[2]));
    QCOMPARE(form->readingOptions().ignored, std::vector<std::string>{"Id"});
    QCOMPARE(form->readingOptions().classColumn, std::string("Class"));
    QCOMPARE(form->readingOptions().idColumn, std::string("none"));
    gridSizeBox()->setValue(3);
    degreeBox()->setValue(1);
    modelNameBox()->setText("bc");
    form->buildModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    const std::string model = readFile(at("bc.MOD"));
    QVERIFY2(model.rfind("Attributes=Thickness,Mitoses\r\n", 0) == 0, model.c_str());
  }

  void cancelLeavesEverythingAsItWas() {
    const QString before = dataBox()->toPlainText();
    const QString title = form->windowTitle();
    const QString patients = copied("patients.csv");
    QCOMPARE(openWithDialog(patients, [](ImportDialog& dialog) {
               dialog.positiveBox()->setCurrentText("well");
               return false;
             }),
             1);
    QCOMPARE(dataBox()->toPlainText(), before);
    QCOMPARE(form->windowTitle(), title);
    QVERIFY(!form->readingOptions().any());
    QVERIFY(errors.isEmpty());
  }

  void plainTablesOpenWithoutTheDialogAndDropTheChoices() {
    const QString patients = copied("patients.csv");
    openWithDialog(patients, [](ImportDialog& dialog) {
      dialog.positiveBox()->setCurrentText("sick");
      return true;
    });
    QVERIFY(form->readingOptions().any());
    writeFile(at("plain.csv"), "Name,A,Class\nx,1,1\ny,2,0\nz,3,1\n");
    QCOMPARE(openWithDialog(at("plain.csv"), [](ImportDialog&) { return true; }), 0);
    QCOMPARE(dataBox()->toPlainText(), QString("Name,A,Class\nx,1,1\ny,2,0\nz,3,1\n"));
    QVERIFY(!form->readingOptions().any());

    // An edit that makes the data box a plain table: the build reads it in the plain form.
    openWithDialog(patients, [](ImportDialog& dialog) {
      dialog.positiveBox()->setCurrentText("sick");
      return true;
    });
    dataBox()->setPlainText("Name,A,Class\nx,1,1\ny,2,0\nz,3,1\nw,4,0\n");
    modelNameBox()->setText("edited");
    form->buildModel();
    waitForJobs();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QVERIFY(!form->readingOptions().any());
    QVERIFY(!QFile::exists(at("edited.TBL")));
  }
};

QTEST_MAIN(WindowImportTest)
#include "WindowImportTest.moc"
