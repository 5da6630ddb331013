/*
 * Opens the program's guide and its About box as dialogs owned by the parent window. Each public
 * function passes showOnce an object name and a factory lambda. showOnce looks for a QDialog child
 * of the parent with that name and calls the factory only when none is found, then shows, raises
 * and activates the dialog. closableDialog puts the content above a Close button. The guide
 * displays a fixed HTML text in a text browser; the About box is a word-wrapped rich-text label.
 */
#include "HelpWindows.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// HTML for QTextBrowser::setHtml, so "<" and "&" inside the text are written as entities. The
// counts and scores in the worked example are plain text; nothing here checks them against what
// the commands produce.
const char* const kGuide = R"(
<h2>The LAD method in short</h2>
<p>Logical analysis of data learns <b>patterns</b> from a table of observations of two
classes (1 and 0). A pattern is a box: a few conditions such as
<code>0.2 &lt;= Attr3 &lt; 0.7</code> that many observations of one class satisfy and few of the
other. A <b>positive</b> pattern speaks for class 1, a <b>negative</b> one for class 0.</p>
<p>Build Model cuts every attribute into intervals, searches boxes over every set of
<i>Degree</i> attributes, keeps the largest boxes that meet the thresholds, and writes them to
NAME.MOD (the model), NAME.PAT (which observations each pattern covers), NAME.DES (the patterns
as rules) and NAME.GRD (the table cut into intervals).</p>
<p>Apply Model scores each observation: the share of positive patterns that cover it minus the
share of negative patterns that cover it. A score above 0 forecasts class 1, below 0 class 0;
exactly 0 is undecided.</p>

<h3>The six parameters</h3>
<table cellspacing="4">
<tr><td><b>Grid Size</b></td><td>The most intervals each attribute is cut into. More intervals
give finer patterns, and many more of them.</td></tr>
<tr><td><b>Degree</b></td><td>The most attributes one pattern tests. Each step up makes the
search many times longer: it looks at every set of that many attributes.</td></tr>
<tr><td><b>Positive Homogeneity</b></td><td>A positive pattern keeps class 1 above this share
of the observations it covers. Higher is stricter.</td></tr>
<tr><td><b>Positive Prevalence</b></td><td>A positive pattern covers more than this share of
all class 1 observations.</td></tr>
<tr><td><b>Negative Homogeneity</b></td><td>A negative pattern keeps class 1 below this share
of the observations it covers. Lower is stricter.</td></tr>
<tr><td><b>Negative Prevalence</b></td><td>A negative pattern covers more than this share of
all class 0 observations.</td></tr>
</table>

<h3>A worked example</h3>
<ol>
<li>Start the workbench: the data box holds a sample table of 16 observations (Obs1 ... Obs16),
its first column the name, its last the class.</li>
<li>Keep the start values (Grid Size 8, Degree 2, homogeneity 0.6 and 0.4, prevalence 0.1 and
0.1) and click <b>Build Model</b> (Ctrl+B). The counters show 113 positive and 91 negative
patterns, and the tabs show the four files of the model LAD.</li>
<li>Click <b>Apply Model</b> (Ctrl+R). The Forecast tab lists each observation's name, class
and score: <code>Obs1,1,0.649324127200233</code> means that Obs1, of class 1, is forecast as
class 1 with a clear margin.</li>
<li>The Evaluation tab tells how good the forecast is; double-click a Forecast line (or press
Enter on it) to see <b>Why this score?</b>: the strongest patterns for and against that
observation, and the changes of one value that would change its score. Esc closes it.</li>
<li>On a table of your own, try <b>Tune</b> on the Evaluation tab: it cross-validates sets of
thresholds and ranks them; <b>Use These Parameters</b> copies the best set into the boxes.</li>
</ol>
<h3>Tables of your own: the import</h3>
<p>File &gt; Open Data reads CSV (any of <code>,</code> <code>;</code> or tab), text and ARFF
tables. A table not in the plain form (a name, numbers, the class 1 or 0 last) opens the
<b>import dialog</b>: its preview shows the first rows, and each column gets a <b>role</b>:</p>
<ul>
<li><b>attribute</b>: numbers the patterns test;</li>
<li><b>category</b>: texts such as colours; each value becomes an attribute of its own;</li>
<li><b>ignore</b>: left out, such as a sample number that would only seem to predict;</li>
<li><b>row name</b>: names the rows in the forecasts (without one, rows are named by line);</li>
<li><b>class</b>: what is forecast. With two classes, choose the positive one.</li>
</ul>
<p>The texts of a missing value (empty, <code>?</code>, <code>NA</code>) can be changed there
too.</p>

<h3>Three or more classes</h3>
<p>A class column of three or more classes (iris's species, glass's kinds) gives <b>one model
per class</b>: each learns its class against all the others, and NAME.CLS lists them. Apply Model
forecasts each row the class whose model scores it highest; the Forecast lines read
<code>name, class, score, class forecast, each class's score</code>. The Evaluation tab shows the
K&nbsp;&times;&nbsp;K confusion matrix, each class's precision, recall and F1 with their plain
(macro) and weighted means, each class's ROC curve in its colour, and names a class no row is
forecast. The Patterns tab shows one class's model at a time (the box at its left), and Why
this score? explains a row by the model of the class it is forecast. Load Model opens a model
per class by its NAME.CLS; Export Model writes each class's model.</p>

<h3>The training table and the test table</h3>
<p>The bar above the tabs names both. Build Model, Cross-validate and Tune read the
<b>training table</b>, the one in the data box. Apply Model scores the <b>test table</b>: the
training table itself, a share of its rows held out at random (the model then learns from the
rest), or a file opened with File &gt; Open Test Table. Build Model asks before it replaces a
model that the run history says was built from another table. A run in the History tab opens
its table and model again on a double-click.</p>

<p>The command line <code>lad</code> runs the same commands for scripts: <code>lad build</code>,
<code>lad apply</code>, <code>lad cv</code>, <code>lad tune</code>.</p>
)";

// A window of its own, made once and raised when asked again.
template <class Make>
void showOnce(QWidget* parent, const char* name, Make make) {
  // findChild searches the parent's children by object name. The dialog was created with the
  // parent as its Qt parent, so a second request finds it again. Closing a QDialog hides it unless
  // it is set to delete on close, so the same dialog comes back as it was left.
  auto* existing = parent->findChild<QDialog*>(name);
  QDialog* dialog = existing != nullptr ? existing : make();
  // Set on every call. On the first call this is what lets a later findChild find the new dialog.
  dialog->setObjectName(name);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

// Reparenting makes the dialog own the content, which both callers create without a parent.
QDialog* closableDialog(QWidget* parent, const QString& title, QWidget* content) {
  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle(title);
  content->setParent(dialog);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button has the reject role, so pressing it emits rejected and closes the dialog.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  auto* layout = new QVBoxLayout(dialog);
  // Stretch 1 gives the content all the extra height when the dialog grows, leaving the button row
  // its natural size.
  layout->addWidget(content, 1);
  layout->addWidget(buttons);
  return dialog;
}

}  // namespace

void showGuide(QWidget* parent) {
  // The factory runs only when no "guideWindow" dialog exists, so the text browser and its HTML
  // are built once per parent.
  showOnce(parent, "guideWindow", [parent] {
    auto* text = new QTextBrowser();
    text->setObjectName("guideText");
    text->setHtml(kGuide);
    QDialog* dialog = closableDialog(parent, "Guide to the LAD Workbench", text);
    // Sized once at creation; a dialog that is raised again keeps the size the user gave it.
    dialog->resize(640, 560);
    return dialog;
  });
}

void showAbout(QWidget* parent) {
  showOnce(parent, "aboutWindow", [parent] {
    // QLabel treats this text as rich text because it looks like HTML; word wrap lets the
    // paragraphs fit the dialog's width.
    auto* text = new QLabel(
        "<h3>LAD Workbench</h3>"
        "<p>Rule-based inductive learning by the logical analysis of data: build a model of "
        "patterns from a table of two classes, apply it, evaluate and tune it.</p>"
        "<p>The same commands run from the command line as <code>lad</code>, and over several "
        "machines as <code>lad-mpi</code>.</p>");
    text->setObjectName("aboutText");
    text->setWordWrap(true);
    // The title reads the application name when the dialog is first made.
    return closableDialog(parent, "About " + QApplication::applicationName(), text);
  });
}
