// Damaged templates: about 20,000 mutants of valid templates (the default
// templates among them), made with a fixed seed. Each one
// either loads, and then saves and reloads to the same bytes, or is refused
// with "格式不正确" and leaves the template on screen as it was.
#include "QZMessageService.h"
#include "ReportDefaultsUnit.h"
#include "ReportFixtures.h"

#include <QElapsedTimer>
#include <QtTest>

#include <random>

namespace {
// Kind is the text a failing check prints, so it must be enough to find the mutant again in a
// later run.
struct TMutant {
    QByteArray Bytes;
    QString Kind;
};

// The control lives only for this call, so no state of one template can leak into the bytes of the
// next.
QByteArray Written(const std::function<void(TReportControl&)>& build)
{
    TReportControl control;
    build(control);
    return Save(control);
}

// Positions in this list matter: the test keeps template 0 on screen, and Mutants takes number 2
// as its small template with a picture. New templates belong at the end.
QList<QByteArray> Corpus()
{
    QList<QByteArray> corpus;
    corpus << Written(BuildMergedTable);
    corpus << Written(BuildSideBySideMerges);
    corpus << Written([](TReportControl& c) {
        TReportLine& line = AddLine(c, 2, 300);
        line.Cell(0)->Bitmap.SetBmp(SolidBmp(3, 2, Qt::green));
        line.Cell(0)->HasBitmap = true;
        line.Cell(1)->SetCellText(QStringLiteral("`SUM(2+4)"));
        line.Cell(1)->SetDispFormat(QStringLiteral("大写金额"));
        c.UpdateLines();
    });
    TCellSpec text;
    text.Text = ToGbk(QStringLiteral("单位名称"));
    TCellSpec format;
    format.Format = "0.00";
    // These two streams are built from cell specs, one for each tag, and not by a control's own
    // Save.
    corpus << SpecStream(kTemplateTag1, {{text, TCellSpec()}, {TCellSpec()}});
    corpus << SpecStream(kTemplateTag2, {{text, format}});
    for (const TDefaultTemplate& t : DefaultTemplates())
        corpus << DefaultTemplateBody(t.PrintId);
    return corpus;
}

QList<TMutant> Mutants(const QList<QByteArray>& corpus)
{
    QList<TMutant> mutants;
    // the smallest template with a picture: cut at every length, and every
    // 32-bit field (wherever it starts) set to -1 and to 2^31 - 1
    const QByteArray small = corpus[2];
    // The cut at 0 is an empty stream; the uncut template isn't among the mutants made here.
    for (qsizetype n = 0; n < small.size(); ++n)
        mutants.append({small.left(n), QStringLiteral("cut at %1").arg(n)});
    // Every start is tried, aligned or not, because the fields have no fixed positions. The last
    // start is size - 4, so the four bytes written stay inside the template.
    for (qsizetype at = 0; at + 4 <= small.size(); ++at) {
        mutants.append({WithI32At(small, at, -1), QStringLiteral("-1 at %1").arg(at)});
        mutants.append({WithI32At(small, at, 0x7FFFFFFF), QStringLiteral("2^31-1 at %1").arg(at)});
    }
    // The standard fixes the output of mt19937 for a given seed. The plain remainders below keep
    // that, while the library's distributions may differ between implementations.
    std::mt19937 random(19);
    // The cuts and field changes count towards the 20000; random mutants only fill up the rest.
    while (mutants.size() < 20000) {
        const int which = int(random() % corpus.size());
        QByteArray bytes = corpus[which];
        const int changes = 1 + int(random() % 4);
        // A position may be drawn twice, or a byte replaced by its own value, so a mutant can
        // equal its template.
        for (int i = 0; i < changes; ++i)
            bytes[qsizetype(random() % bytes.size())] = char(random() % 256);
        // The number in brackets is the mutant's own index in the list, as size() is read before
        // the append.
        mutants.append({bytes, QStringLiteral("bytes of template %1 (%2)").arg(which).arg(mutants.size())});
    }
    return mutants;
}
} // namespace

class TestReportFuzz : public QObject {
    Q_OBJECT
    std::unique_ptr<TScopedPrinterService> m_noPrinter = NoPrinter();

private slots:
    // One control takes all the mutants in turn, so anything a refused load leaves behind would
    // show in the next comparison.
    void mutantsLoadWholeOrNotAtAll()
    {
        const QList<QByteArray> corpus = Corpus();
        const QList<TMutant> mutants = Mutants(corpus);
        TScopedMessageRecorder messages;
        TReportControl control;
        QVERIFY(Load(control, corpus[0]));
        // The reference for refused loads: what saving template 0 gives. It holds only while that
        // template is the one loaded.
        const QByteArray shown = Save(control);
        int loaded = 0, refused = 0;
        QElapsedTimer timer;
        timer.start();
        for (const TMutant& m : mutants) {
            if (Load(control, m.Bytes)) {
                ++loaded;
                const QByteArray once = Save(control);
                // The mutant's first save is compared with its second, not with the mutant's own
                // bytes, which a load may accept without saving them back alike.
                QVERIFY2(Load(control, once), qPrintable(m.Kind));
                QVERIFY2(Save(control) == once, qPrintable(m.Kind));
                // Puts template 0 back, since a later refusal is compared with its bytes.
                QVERIFY(Load(control, corpus[0]));
            } else {
                ++refused;
                QVERIFY2(messages.Recorder.LastText() == QStringLiteral("格式不正确"), qPrintable(m.Kind));
                QVERIFY2(Save(control) == shown, qPrintable(m.Kind));
            }
        }
        // One message for each refusal and none for a load that succeeds, reloads included. A
        // second message from one refusal would make the count too high.
        QCOMPARE(messages.Recorder.Shown.size(), refused);
        qInfo("%d mutants: %d loaded, %d refused, %lld ms", int(mutants.size()), loaded, refused, timer.elapsed());
        QVERIFY(loaded > 1000 && refused > 1000); // both paths are exercised
    }
};

QTEST_MAIN(TestReportFuzz)
#include "tst_reportfuzz.moc"
