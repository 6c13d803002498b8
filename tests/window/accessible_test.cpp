// The window as assistive tools see it, through the same accessible
// interfaces that Qt hands to the desktop's accessibility bus: every
// control's role and name, the labels tied to the entries they name, and
// one line of help on each entry. Runs on the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <memory>

#include "control_path.h"
#include "radiogroup.h"
#include "surfaceview.h"
#include "test_application.h"
#include "tform1.h"

Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roleAndName_data();
    void roleAndName();
    void everyShownControlIsNamed();
    void labelNamesItsEntry_data();
    void labelNamesItsEntry();
    void entryHelpIsOneLine();
    void pictureIsDescribed();

private:
    std::unique_ptr<TForm1> form;
};

void AccessibleTest::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void AccessibleTest::cleanup()
{
    form.reset();
}

void AccessibleTest::roleAndName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    auto row = [](const char* path, QAccessible::Role role, const QString& name) {
        QTest::newRow(*path ? path : "Form1") << QString::fromUtf8(path) << role << name;
    };
    row("", QAccessible::Window, "Drawing a volutra");
    row("Image1", QAccessible::Graphic, "spiral picture");

    // The labels read as they show.
    for (const char* label :
         {"Label6", "Label9", "Label11", "Label12", "Label13", "Label14", "Label15", "Label16", "Label1",
          "Label2", "Label3", "Label5", "Label4", "Label7", "Label8", "Label10", "Label17", "Label18", "Label19"})
        QTest::newRow(label) << QString::fromUtf8(label) << QAccessible::StaticText << QString();

    row("BitBtn1", QAccessible::Button, "閉じる(C)");  // the access key's & is not read out
    row("Button1", QAccessible::Button, "draw spiral");
    row("Button3", QAccessible::Button, "save image");

    row("Edit3", QAccessible::EditableText, "dot size");
    row("Edit6", QAccessible::EditableText, "dot density");
    row("Edit1", QAccessible::EditableText, "a numerator");
    row("Edit2", QAccessible::EditableText, "a denominator");
    row("Edit4", QAccessible::EditableText, "φ (degrees)");
    row("Edit9", QAccessible::EditableText, "default theta");
    row("Edit7", QAccessible::EditableText, "canvas width");
    row("Edit8", QAccessible::EditableText, "canvas height");
    row("Edit5", QAccessible::EditableText, "file name");

    row("RadioGroup1", QAccessible::Grouping, "Type of spiral");
    row("RadioGroup1.0", QAccessible::RadioButton, "Bernoulli's");
    row("RadioGroup1.1", QAccessible::RadioButton, "Archimedes's");
    row("RadioGroup2", QAccessible::Grouping, "draw mode");
    row("RadioGroup2.0", QAccessible::RadioButton, "full");
    row("RadioGroup2.1", QAccessible::RadioButton, "cut");
}

void AccessibleTest::roleAndName()
{
    QFETCH(QString, path);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    QWidget* w = controlAt(*form, path);
    QVERIFY(w);
    if (auto* label = qobject_cast<QLabel*>(w))
        name = label->text();
    QAccessibleInterface* a = accessible(w);
    QVERIFY(a);
    QVERIFY(a->isValid());
    QCOMPARE(a->role(), role);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(a->object(), w);
    // In the tree where a tool walking down from the window finds it.
    if (w != form.get())
        QCOMPARE(a->parent()->object(), w->parentWidget());
}

// None is left unnamed or as a bare pane: a control added later must be
// named too.
void AccessibleTest::everyShownControlIsNamed()
{
    QAccessibleInterface* window = accessible(form.get());
    int controls = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;  // the picture's menu, until it pops up
        QAccessibleInterface* a = accessible(w);
        QVERIFY(a);
        QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
        QVERIFY2(a->role() != QAccessible::Client, qPrintable(w->objectName()));
        QVERIFY(window->indexOfChild(a) >= 0 || window->indexOfChild(a->parent()) >= 0);
        ++controls;
    }
    QCOMPARE(controls, 34 + 4);  // the window's controls and the groups' items
}

// Where one label stands for one entry, the label names it: tied to it as
// its buddy, the words written once.
void AccessibleTest::labelNamesItsEntry_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("namedByLabel");  // else the entry's own name says more

    QTest::newRow("dot size") << "Label7" << "Edit3" << true;
    QTest::newRow("dot density") << "Label8" << "Edit6" << true;
    QTest::newRow("default theta") << "Label18" << "Edit9" << true;
    QTest::newRow("canvas width") << "Label11" << "Edit7" << true;
    QTest::newRow("canvas height") << "Label12" << "Edit8" << true;
    QTest::newRow("file name") << "Label9" << "Edit5" << true;
    QTest::newRow("φ") << "Label1" << "Edit4" << false;
}

void AccessibleTest::labelNamesItsEntry()
{
    QFETCH(QString, label);
    QFETCH(QString, entry);
    QFETCH(bool, namedByLabel);

    auto* l = form->findChild<QLabel*>(label);
    auto* e = form->findChild<QLineEdit*>(entry);
    QCOMPARE(l->buddy(), e);
    QCOMPARE(e->accessibleName().isEmpty(), namedByLabel);

    // Tools find the label as the entry's, and the entry as the label's.
    bool labelled = false;
    for (const auto& [other, relation] : accessible(e)->relations(QAccessible::Label))
        labelled |= other->object() == l;
    QVERIFY(labelled);
    bool labels = false;
    for (const auto& [other, relation] : accessible(l)->relations(QAccessible::Labelled))
        labels |= other->object() == e;
    QVERIFY(labels);
}

// Each entry's tooltip says in one line what it takes, and tools read it
// as the entry's description.
void AccessibleTest::entryHelpIsOneLine()
{
    int entries = 0;
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
        ++entries;
        const QString help = e->toolTip();
        QVERIFY2(!help.isEmpty(), qPrintable(e->objectName()));
        QVERIFY(!help.contains(QLatin1Char('\n')));
        QVERIFY(!Qt::mightBeRichText(help));
        QCOMPARE(accessible(e)->text(QAccessible::Description), help);
        // Every entry but the file name takes an integer, as the draw
        // command reads it.
        QCOMPARE(help.contains(QStringLiteral("an integer; hexadecimal after $, x or 0x")), e != form->Edit5);
    }
    QCOMPARE(entries, 9);
    QVERIFY(form->Edit4->toolTip().contains(QStringLiteral("0 or 90 is not a pitch")));
}

void AccessibleTest::pictureIsDescribed()
{
    QAccessibleInterface* a = accessible(form->Image1);
    QVERIFY(a->text(QAccessible::Description).contains(QStringLiteral("500 by 500")));
    QCOMPARE(a->rect().size(), QSize(500, 500));
}

int main(int argc, char* argv[])
{
    TestApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    AccessibleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessible_test.moc"
