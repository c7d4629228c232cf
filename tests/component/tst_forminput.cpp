// Windows opened by name with an input record: the real window takes the
// record before it runs, a stand-in records what it got and answers at once
// whatever runner the test has installed, the opener registered before the
// stand-in comes back after it, a placeholder runs while no window is
// registered, and a registered window that takes no record is refused.
#include "PlaceholderFormUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"

#include <QLabel>
#include <QtTest>

namespace {

// A window of a later folder, as it would take its record.
class TViewer : public QDialog, public IQZFormInput<TShowPictureInput> {
public:
    using QDialog::QDialog;
    void TakeInput(const TShowPictureInput& input) override
    {
        Taken = input;
        ShownWhenTaken = isVisible();
    }
    TShowPictureInput Taken;
    bool ShownWhenTaken = true;
};

TShowPictureInput Picture(const QString& title)
{
    TShowPictureInput in;
    in.Caption = QStringLiteral("图片显示窗口");
    in.Title = title;
    in.Picture = QByteArrayLiteral("\xff\xd8 jpeg");
    return in;
}

} // namespace

class TestFormInput : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { UnregisterFormOpener(TShowPictureInput::FormName); }

    void realWindowTakesTheRecordBeforeItRuns()
    {
        RegisterFormOpener(TShowPictureInput::FormName, [](QWidget* owner) { return new TViewer(owner); });
        QWidget owner;
        TShowPictureInput seen;
        QWidget* seenOwner = nullptr;
        TScopedModalRunner runner([&](QDialog& d) {
            auto* viewer = dynamic_cast<TViewer*>(&d);
            if (!viewer || viewer->ShownWhenTaken)
                return -1;
            seen = viewer->Taken;
            seenOwner = viewer->parentWidget();
            return 7;
        });
        QCOMPARE(RunFormWithInput(Picture(QStringLiteral("site.jpeg")), &owner), 7);
        QCOMPARE(seen.Title, QStringLiteral("site.jpeg"));
        QCOMPARE(seen.Picture, QByteArrayLiteral("\xff\xd8 jpeg"));
        QCOMPARE(seenOwner, &owner);
    }

    void standInRecordsAndPutsTheRealOpenerBack()
    {
        RegisterFormOpener(TShowPictureInput::FormName, [](QWidget* owner) { return new TViewer(owner); });
        int runnerCalls = 0;
        TScopedModalRunner runner([&](QDialog&) {
            ++runnerCalls;
            return mrCancel;
        });
        QWidget owner;
        {
            TScopedFormStandIn<TShowPictureInput> viewer;
            QCOMPARE(RunFormWithInput(Picture(QStringLiteral("a.bmp")), &owner), mrOk);
            viewer.SetAnswer([](const TShowPictureInput& in) { return in.Title == QLatin1String("b.jpg") ? 5 : mrOk; });
            QCOMPARE(RunFormWithInput(Picture(QStringLiteral("b.jpg")), nullptr), 5);
            QCOMPARE(viewer.Inputs().size(), 2);
            QCOMPARE(viewer.Inputs().first().Title, QStringLiteral("a.bmp"));
            QCOMPARE(viewer.Last().Title, QStringLiteral("b.jpg"));
            QCOMPARE(viewer.Owners().first().data(), &owner);
            QCOMPARE(runnerCalls, 0); // the stand-in answers itself
        }
        std::unique_ptr<QWidget> real(CreateRegisteredForm(TShowPictureInput::FormName, nullptr));
        QVERIFY(dynamic_cast<TViewer*>(real.get()));
        UnregisterFormOpener(TShowPictureInput::FormName);
        {
            TScopedFormStandIn<TShowPictureInput> viewer;
        }
        QVERIFY(!HasFormOpener(TShowPictureInput::FormName)); // none before, none after
    }

    void placeholderWhileNoWindowIsRegistered()
    {
        QString notice;
        TScopedModalRunner runner([&](QDialog& d) {
            if (!qobject_cast<TPlaceholderDialog*>(&d))
                return -1;
            notice = d.findChild<QLabel*>()->text();
            return int(QDialog::Rejected);
        });
        QCOMPARE(RunFormWithInput(Picture(QStringLiteral("x.jpg")), nullptr), int(QDialog::Rejected));
        QCOMPARE(notice, QStringLiteral("“图片浏览”窗口尚未提供。"));
    }

    void windowThatTakesNoRecordIsRefused()
    {
        RegisterFormOpener(TShowPictureInput::FormName, [](QWidget* owner) { return new QDialog(owner); });
        TScopedModalRunner runner([](QDialog&) { return mrOk; });
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RunFormWithInput(Picture(QStringLiteral("x.jpg")), nullptr));
    }
};

QTEST_MAIN(TestFormInput)
#include "tst_forminput.moc"
