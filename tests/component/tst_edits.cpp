// The data-entry fields driven with real keys: the key filter of each field
// type, pasted text, focus colours and input methods, and the combo edits.
#include "QZComboEditUnit.h"
#include "QZDialogUnit.h"
#include "QZEditUnit.h"
#include "QZInputMethod.h"
#include "QZLEditUnit.h"
#include "QZSessionUnit.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A window with the field under test and a neighbour to move the focus to.
struct TForm {
    // The window owns the layout and the fields put into it, and deletes them with itself. Tests
    // therefore create fields with new and do not delete them.
    QWidget window;
    QLineEdit* other = nullptr;
    explicit TForm(QWidget* field)
    {
        auto* layout = new QVBoxLayout(&window);
        field->setParent(&window);
        layout->addWidget(field);
        other = new QLineEdit(&window);
        layout->addWidget(other);
        window.show();
        // Focus events arrive only in the active window. Without this call setFocus() would be
        // noted but not carried out, and nothing a field does on entry or exit would run.
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowExposed(&window);
    }
    // Another field of the window.
    template <class T> T* Add(T* field)
    {
        field->setParent(&window);
        window.layout()->addWidget(field);
        // Changing the parent hides a widget, and the window is already on screen by now, so the
        // field is shown explicitly.
        field->show();
        return field;
    }
};

// Installs an input method system for one test. The destructor also runs when a failed QCOMPARE
// returns early, so later tests do not keep a pointer to a dead object. The system itself is not
// owned.
struct TScopedInputMethods {
    explicit TScopedInputMethods(IInputMethodSystem* system) { SetInputMethodSystem(system); }
    ~TScopedInputMethods() { SetInputMethodSystem(nullptr); }
};

// Types keys into a field; "\b" is Backspace, "^V" Ctrl+V (any capital
// letter after "^" with Ctrl), "+Ins" Shift+Insert.
void Type(QWidget* w, const QString& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The letter's distance from 'A' is added to Qt::Key_A, so "^V" gives Key_A + 21, which is
        // Key_V. A "^" at the end, or before anything but a capital, is typed as itself.
        if (keys.at(i) == QLatin1Char('^') && i + 1 < keys.size() && keys.at(i + 1).isUpper()) {
            QTest::keyClick(w, Qt::Key(Qt::Key_A + (keys.at(i + 1).unicode() - 'A')), Qt::ControlModifier);
            ++i;
        } else if (keys.mid(i, 4) == QLatin1String("+Ins")) {
            QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
            // The loop adds the fourth step, so that the whole "+Ins" is consumed.
            i += 3;
        } else if (keys.at(i) == QLatin1Char('\b')) {
            QTest::keyClick(w, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(w, QString(keys.at(i)));
        }
    }
}

// Reads the palette, not painted pixels, so the colour checks need no repaint.
QColor BaseOf(QWidget* w) { return w->palette().color(QPalette::Base); }

class TFakeInputMethods final : public IInputMethodSystem {
public:
    QList<TInputMethodInfo> Installed() const override
    {
        // Two entries share the layout 0x804. A search by layout alone is therefore ambiguous, and
        // inputMethods() checks which of the two names is stored.
        return {{QStringLiteral("微软拼音"), 0x804}, {QStringLiteral("五笔"), 0x805}, {QStringLiteral("拼音加加"), 0x804}};
    }
    quintptr ActiveLayout() const override { return active; }
    // Only records the name, the empty one included, so a test can see that a field asked for no
    // input method.
    void Activate(const QString& name) override { activated << name; }
    quintptr active = 0x804;
    QStringList activated;
};
} // namespace

// Each test creates its fields with new and hands them to a TForm, whose window deletes them. The
// fields work on focus and key events, so they must be in that active window before keys are sent.
class TestEdits : public QObject {
    Q_OBJECT
private slots:
    // The C locale makes the point the decimal separator, which the expected float texts depend on
    // whatever the machine's settings are.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Qt Test calls this before each test and also before each row of a data table, not just once.
    void init() { InitSessionValues(); }

    // One table of cases per field type: the text before, whether it is all
    // selected, the keys typed, the text after.
    void keyFilter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("after");

        QTest::newRow("integer: digits only") << int(etInteger) << "" << false << "1a2.3" << "123";
        // The text already has a minus, so the typed one is dropped and only the 2 is added: "-1"
        // becomes "-12".
        QTest::newRow("integer: second minus refused") << int(etInteger) << "-1" << false << "-2" << "-12";
        // The filter counts minus signs but does not check their place, so "12-" is accepted in an
        // integer field.
        QTest::newRow("integer: minus anywhere once") << int(etInteger) << "12" << false << "-" << "12-";
        QTest::newRow("integer: backspace") << int(etInteger) << "12" << false << "\b" << "1";
        // While the whole text is selected, the typed key replaces it without being filtered, so
        // even a letter gets into an integer field.
        QTest::newRow("integer: selection replaced by anything") << int(etInteger) << "-12" << true << "x" << "x";
        QTest::newRow("integer: selection replaced by minus") << int(etInteger) << "-12" << true << "-" << "-";
        // the editing shortcuts pass the filter; pasted text is filtered
        QTest::newRow("integer: ctrl+v pastes the digits") << int(etInteger) << "12" << false << "^V" << "1299";
        // Ctrl+A must pass the filter: it selects "12", and the 5 then replaces it. If the
        // shortcut were swallowed, the result would be "125".
        QTest::newRow("integer: ctrl+a selects all") << int(etInteger) << "12" << false << "^A5" << "5";
        QTest::newRow("float: ctrl+a selects all") << int(etFloat) << "1.5" << false << "^A7" << "7";
        QTest::newRow("date: ctrl+a selects all") << int(etDate) << "2024-01-01" << false << "^A3" << "3";
        // The 5 first makes "20245", and the undo takes back just that key, not the text set by
        // the test.
        QTest::newRow("date: ctrl+z undoes") << int(etDate) << "2024" << false << "5^Z" << "2024";
        QTest::newRow("float: comma becomes the separator") << int(etFloat) << "1" << false << ",5" << "1.5";
        // Both the comma and the point count as the separator, and the text already has one, so
        // both keys are dropped.
        QTest::newRow("float: second separator refused") << int(etFloat) << "1.5" << false << ",." << "1.5";
        QTest::newRow("float: letters and second minus refused") << int(etFloat) << "-2" << false << "a-3" << "-23";
        QTest::newRow("date: digits and separators") << int(etDate) << "" << false << "2024-1/5x" << "2024-1/5";
        // Eleven characters are typed and the last one finds the field full.
        QTest::newRow("date: at most ten") << int(etDate) << "" << false << "2024-01-011" << "2024-01-01";
        QTest::newRow("string: everything") << int(etString) << "" << false << "a-1.,x" << "a-1.,x";
        // A plain edit does not filter the time type. The unit edit does, as
        // timeFieldsOfTheUnitEdit() shows.
        QTest::newRow("time: as text") << int(etTime) << "" << false << "1a:" << "1a:";
        QTest::newRow("phone: as text") << int(etPhone) << "" << false << "138 x" << "138 x";
    }
    void keyFilter()
    {
        QFETCH(int, type);
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, keys);
        QFETCH(QString, after);
        // Only the Ctrl+V row reads this: "12" plus "99" gives "1299".
        QGuiApplication::clipboard()->setText(QStringLiteral("99"));
        auto* edit = new TQZEdit;
        edit->SetEditType(TEditTypes(type));
        TForm form(edit);
        edit->setFocus();
        edit->setText(before);
        // Selection and cursor are set after the focus and the text, so that neither can change
        // them. Without a selection the cursor goes to the end and the keys are appended.
        if (selectAll)
            edit->selectAll();
        else
            edit->end(false);
        Type(edit, keys);
        QCOMPARE(edit->text(), after);
    }

    void refusedKeyReachesHandlerAsCode15()
    {
        auto* edit = new TQZEdit;
        edit->SetEditType(etInteger);
        QList<int> seen;
        edit->OnKeyPress = [&seen](QObject*, QChar& key) { seen << key.unicode(); };
        TForm form(edit);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("1a"));
        // The handler is called for a refused key too, but receives 15 in place of the letter, so
        // it cannot tell which key was typed.
        QCOMPARE(seen, QList<int>({'1', 15}));
        QCOMPARE(edit->text(), QStringLiteral("1"));
    }

    void lengthLimits()
    {
        auto* integer = new TQZEdit;
        integer->SetEditType(etInteger);
        TForm form(integer);
        integer->setFocus();
        // 0 means that no limit has been set. In an integer field entering does not change this;
        // the first key does.
        QCOMPARE(integer->MaxLength(), 0);
        QTest::keyClick(integer, Qt::Key_Minus);
        QCOMPARE(integer->MaxLength(), 11); // a sign and ten digits
        QTest::keyClicks(integer, QStringLiteral("123456789012"));
        // The minus and ten digits fill the 11 places, so the final 1 and 2 of the typed digits
        // are lost.
        QCOMPARE(integer->text(), QStringLiteral("-1234567890"));

        auto* five = form.Add(new TQZEdit);
        five->SetEditType(etInteger);
        five->SetMaxLength(5);
        five->setFocus();
        QTest::keyClicks(five, QStringLiteral("-123456"));
        QCOMPARE(five->MaxLength(), 5);
        // A limit set by the caller is kept and the sign counts towards it, which leaves room for
        // four digits.
        QCOMPARE(five->text(), QStringLiteral("-1234"));

        auto* date = form.Add(new TQZEdit);
        date->SetEditType(etDate);
        date->SetMaxLength(20);
        date->setFocus();
        QCOMPARE(date->MaxLength(), 10); // on every entry

        auto* number = form.Add(new TQZEdit);
        number->SetEditType(etFloat);
        number->setFocus();
        // A float field gets its limit on entry, before any key is typed, unlike the integer field
        // above.
        QCOMPARE(number->MaxLength(), 16);
    }

    void decimalSeparatorOfTheLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German));
        auto* edit = new TQZEdit;
        edit->SetEditType(etFloat);
        TForm form(edit);
        edit->setFocus();
        // The point is turned into the German comma, and the comma typed at the end is refused as
        // a second separator.
        QTest::keyClicks(edit, QStringLiteral("3.25,"));
        // The locale is restored before the comparison, because a failing QCOMPARE returns at once
        // and would leave the German separator to the tests that follow.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(edit->text(), QStringLiteral("3,25"));
    }

    // Pasted text goes through the same filter, by keys and by the menu.
    void pasteIsFiltered_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("overSelection");
        // Characters are judged one by one: the letter and the comma are dropped and the first
        // minus stays where it is. The second minus is dropped, so "1a2-3-4,5" becomes "12-345".
        QTest::newRow("integer") << int(etInteger) << "" << "1a2-3-4,5" << "12-345" << "12-345";
        // The minus in the clipboard is dropped when "-7" stays in the field, but kept when the
        // paste replaces that text. Hence "-789" in one case and "-89" in the other.
        QTest::newRow("integer with a sign") << int(etInteger) << "-7" << "-8x9" << "-789" << "-89";
        // The comma becomes the separator and the later point is refused: "1,5.3" gives "1.53",
        // added to the 2 as "21.53".
        QTest::newRow("float") << int(etFloat) << "2" << "1,5.3元" << "21.53" << "1.53";
        // The digits alone would be 202401051200. The date limit of ten cuts this to 2024010512.
        QTest::newRow("date") << int(etDate) << "" << "2024年01月05日 12:00" << "2024010512" << "2024010512";
        QTest::newRow("string unchanged") << int(etString) << "x" << "a,b" << "xa,b" << "a,b";
    }
    void pasteIsFiltered()
    {
        QFETCH(int, type);
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        QFETCH(QString, overSelection);
        QGuiApplication::clipboard()->setText(clipboard);
        auto* edit = new TQZEdit;
        edit->SetEditType(TEditTypes(type));
        TForm form(edit);
        edit->setFocus();
        edit->setText(before);
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(edit->text(), after);

        // the context menu's paste, over a selection from the start
        edit->setText(before);
        edit->selectAll();
        // The caller owns the menu, so the pointer deletes it at the end of the test.
        std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
        QAction* paste = nullptr;
        // The action is found by the object name Qt gives it, since its visible text depends on
        // the translation.
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste"))
                paste = a;
        QVERIFY(paste);
        paste->trigger();
        QCOMPARE(edit->text(), overSelection);
    }

    void ctrlVOverSelectionPastesFiltered()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("4a5"));
        auto* edit = new TQZEdit;
        edit->SetEditType(etInteger);
        TForm form(edit);
        edit->setFocus();
        edit->setText(QStringLiteral("12"));
        edit->selectAll(); // the selection shortcut lets Ctrl+V through
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The key passes because everything is selected, but the pasted text is still filtered:
        // "4a5" replaces "12" as "45".
        QCOMPARE(edit->text(), QStringLiteral("45"));
    }

    void focusColours()
    {
        auto* edit = new TQZEdit;
        edit->SetColor(0x00E0E0E0);
        edit->SetColorOnFocus(0x0000FFFF);
        TForm form(edit);
        edit->setFocus();
        QCOMPARE(BaseOf(edit), ColorOf(0x0000FFFF));
        // On entry the field keeps its normal colour as the exit colour and puts it back when the
        // focus leaves.
        QCOMPARE(edit->ExitColor(), TColor(0x00E0E0E0));
        // recoloured while focused (as the data source does): kept after leaving
        SetControlColors(edit, 0x00112233, 0x00112233, 0x0000FFFF);
        form.other->setFocus();
        // The colour set during the focus wins over the 0x00E0E0E0 remembered on entry.
        QCOMPARE(BaseOf(edit), ColorOf(0x00112233));

        auto* plain = form.Add(new TQZEdit);
        // With the colour change switched off, the field's own colour must hold both on entry and
        // after leaving.
        plain->SetFocusColorChange(false);
        plain->SetColor(0x00C0C0C0);
        plain->setFocus();
        QCOMPARE(BaseOf(plain), ColorOf(0x00C0C0C0));
        form.other->setFocus();
        QCOMPARE(BaseOf(plain), ColorOf(0x00C0C0C0));
    }

    void aMessageBoxIsNoExit()
    {
        auto* edit = new TQZEdit;
        edit->SetColorOnFocus(0x0000FFFF);
        TForm form(edit);
        edit->setFocus();
        QWidget box;
        box.show();
        // Another window becoming active also takes the focus from the edit, but the field must
        // not treat this as being left.
        QApplication::setActiveWindow(&box);
        QCOMPARE(BaseOf(edit), ColorOf(0x0000FFFF)); // still the focus colour
        box.hide();
        QApplication::setActiveWindow(&form.window);
        // Moving to another field of the same window is a real exit, and only now does the normal
        // colour return.
        form.other->setFocus();
        QCOMPARE(BaseOf(edit), ColorOf(clWindow));
    }

    void inputMethods()
    {
        TFakeInputMethods ime;
        // Declared after the fake and before the form. Destruction runs in reverse, so the fields
        // go first, then the registration, and the fake last.
        TScopedInputMethods scoped(&ime);
        SessionImeName = QStringLiteral("五笔");
        auto* text = new TQZEdit;
        TForm form(text);
        auto* number = form.Add(new TQZEdit);
        number->SetEditType(etFloat);

        text->setFocus();
        QVERIFY(text->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(text->ImeName(), QStringLiteral("五笔"));
        // Entering a text field activates the method named in the session, although the active
        // layout is still 0x804.
        QCOMPARE(ime.activated.last(), QStringLiteral("五笔"));
        // leaving a text field records the input method in use; the last match wins
        number->setFocus();
        // Layout 0x804 fits the first and the third installed entry, and the later one is stored.
        QCOMPARE(SessionImeName, QStringLiteral("拼音加加"));
        QVERIFY(!number->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(number->ImeName(), QString());
        // A number field switches input methods off and asks for the empty name, so typed digits
        // go straight into the field.
        QCOMPARE(ime.activated.last(), QString());
        // leaving a number field stores nothing
        ime.active = 0x805;
        // Layout 0x805 would match the second entry, so a number field that stored on exit would
        // change the session name here.
        form.other->setFocus();
        QCOMPARE(SessionImeName, QStringLiteral("拼音加加"));
    }

    void noInputMethodsOnThisPlatform()
    {
        // No fake is installed in this test, so the list of input methods is empty and leaving the
        // field finds nothing to store.
        SessionImeName = QStringLiteral("五笔");
        auto* text = new TQZEdit;
        TForm form(text);
        text->setFocus();
        form.other->setFocus();
        QCOMPARE(SessionImeName, QStringLiteral("五笔")); // no match: unchanged
        QVERIFY(InstalledInputMethodNames().isEmpty());
    }

    // --- combo edits ---------------------------------------------------------

    void altDownRunsThePicker()
    {
        auto* edit = new TQZComboEdit;
        int clicks = 0;
        edit->OnButtonClick = [&clicks](QObject*) { ++clicks; };
        QStringList keys;
        edit->OnKeyPress = [&keys](QObject*, QChar& k) { keys << QString(k); };
        TForm form(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(clicks, 1);
        // Alt+Down is used up by the picker and does not reach OnKeyPress as a typed character.
        QVERIFY(keys.isEmpty());
        QTest::mouseClick(edit->Button(), Qt::LeftButton);
        QCOMPARE(clicks, 2);

        // a disabled button is hidden: no button, text to the right edge, no picker
        edit->SetButtonEnabled(false);
        QCOMPARE(edit->ButtonWidth(), 0);
        QVERIFY(edit->ButtonContainer()->isHidden());
        QCOMPARE(edit->textMargins().right(), 0);
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(clicks, 2);
        edit->SetButtonEnabled(true);
        // The width of 21 survives the time when the button was disabled and reported 0, so
        // enabling it needs no new width.
        QCOMPARE(edit->ButtonWidth(), 21);
        QVERIFY(!edit->ButtonContainer()->isHidden());
        QVERIFY(edit->textMargins().right() >= 21);

        // with ButtonVisible off it keeps its width and is only greyed
        edit->SetButtonVisible(false);
        edit->SetButtonEnabled(false);
        QCOMPARE(edit->ButtonWidth(), 21);
        QVERIFY(!edit->Button()->isEnabled());
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        // A greyed button blocks Alt+Down just as a hidden one does.
        QCOMPARE(clicks, 2);
    }

    void directInputOff()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        auto* edit = new TQZComboEdit;
        edit->setText(QStringLiteral("chosen"));
        edit->SetDirectInput(false);
        TForm form(edit);
        form.other->setFocus();
        // Qt selects the whole text of a line edit when it is entered by Tab or Shift+Tab, but not
        // after a plain setFocus(). The way in therefore has to be the keyboard.
        QTest::keyClick(&form.window, Qt::Key_Tab, Qt::ShiftModifier); // back into the edit
        QVERIFY(edit->hasFocus());
        QVERIFY(!edit->hasSelectedText());
        QTest::keyClicks(edit, QStringLiteral("xy"));
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        // Typing, both paste shortcuts and cut have all left the chosen text alone, while
        // setText() above still worked with direct input off.
        QCOMPARE(edit->text(), QStringLiteral("chosen"));
        edit->SetDirectInput(true);
        form.other->setFocus();
        QTest::keyClick(&form.window, Qt::Key_Tab, Qt::ShiftModifier);
        // The same way in now selects the text, so the missing selection before was due to direct
        // input being off.
        QVERIFY(edit->hasSelectedText());
    }

    void enterReachesTheDialog()
    {
        TQZDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* edit = new TQZComboEdit(&dialog);
        layout->addWidget(edit);
        auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
        ok->setDefault(true);
        layout->addWidget(ok);
        int okClicks = 0;
        connect(ok, &QPushButton::clicked, &dialog, [&okClicks] { ++okClicks; });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        edit->setFocus();
        edit->setText(QStringLiteral("ab"));
        QTest::keyClick(edit, Qt::Key_Return);
        // Return must press the default button exactly once. A combo edit that kept the key would
        // give 0, and one that both acted and passed it on could give 2.
        QCOMPARE(okClicks, 1);
        QCOMPARE(edit->text(), QStringLiteral("ab"));
    }

    void timeFieldsOfTheUnitEdit()
    {
        auto* unit = new TQZLComboEdit;
        unit->SetEditType(etTime);
        TForm form(unit);
        unit->setFocus();
        QTest::keyClicks(unit, QStringLiteral("12:3a0"));
        // The unit edit filters its time type: the letter is dropped, while digits and the colon
        // stay.
        QCOMPARE(unit->text(), QStringLiteral("12:30"));

        auto* picker = form.Add(new TQZComboEdit);
        picker->SetEditType(etTime);
        picker->setFocus();
        QTest::keyClicks(picker, QStringLiteral("1a:"));
        // The same type in the ordinary combo edit is not filtered, so the letter stays.
        QCOMPARE(picker->text(), QStringLiteral("1a:"));
    }

    void unitCaptionInsideTheRightEnd()
    {
        auto* unit = new TQZLComboEdit;
        unit->SetButtonCaption(QStringLiteral("万元"));
        unit->SetButtonWidth(26);
        TForm form(unit);
        // Resized once the window is shown, because the layout sets the field's size until then.
        unit->resize(150, 21);
        QCOMPARE(unit->CaptionLabel()->text(), QStringLiteral("万元"));
        const QRect box = unit->ButtonContainer()->geometry();
        QCOMPARE(box.width(), 26);
        QVERIFY(box.right() < unit->width());
        // With a width of 150 and a box of 26, the left edge must lie from 121 to 124, so the box
        // ends inside the field close to its right edge.
        QVERIFY(box.left() > unit->width() - 26 - 4);
        // The margin is the button width plus 2.
        QCOMPARE(unit->textMargins().right(), 28); // the text stops before the caption
    }

    void ellipsisGlyph()
    {
        const QImage dots = TQZCustomComboEdit::EllipsisGlyph(19);
        QCOMPARE(dots.size(), QSize(13, 4));
        QString row;
        for (int x = 0; x < dots.width(); ++x)
            row += dots.pixelColor(x, 1).alpha() ? QLatin1Char('#') : QLatin1Char('.');
        // Three dots of two pixels with gaps of three take 12 columns, and the thirteenth stays
        // clear. The string shows row 1; row 0 is transparent.
        QCOMPARE(row, QStringLiteral("##...##...##.")); // gap 3
        QCOMPARE(dots.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(dots.pixelColor(0, 2), QColor(Qt::black));
        // For 19 the glyph is six narrower than the argument. For 3 that would be negative, so the
        // width stops at 1 and the image remains valid.
        QCOMPARE(TQZCustomComboEdit::EllipsisGlyph(3).width(), 1);
    }
};

// Creates the QApplication that widgets need and runs the slots of the class. The moc file has to
// be included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
