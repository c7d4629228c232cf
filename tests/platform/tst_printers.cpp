// The printer seam: no printer, a PDF file as the only printer, and paper
// given in the device-mode terms of stored templates.
#include "QZPrinters.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// Installs a printer service for the length of a scope and checks what the global printer
// functions then report. The paper test leaves the global service alone: it applies each table row
// to a fresh PDF printer and reads it back, so ApplyPaper and PaperOf are checked together.
Q_DECLARE_METATYPE(TPaperSettings)

class TestPrinters : public QObject {
    Q_OBJECT
private slots:
    void noPrinter()
    {
        TScopedPrinterService none(std::make_unique<TNoPrinterService>());
        QVERIFY(!PrinterInstalled());
        QVERIFY(PrinterService().DefaultPrinter().isEmpty());
        QCOMPARE(PrinterService().CurrentPrinter(), nullptr);
        QVERIFY(!PrinterService().DefaultPrinterJob());
    }

    void pdfFilePrinter()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("报表.pdf"));
        {
            TScopedPrinterService pdf(std::make_unique<TPdfPrinterService>(file));
            QVERIFY(PrinterInstalled());
            QCOMPARE(PrinterService().DefaultPrinter(), file);
            QPrinter* printer = PrinterService().CurrentPrinter();
            QVERIFY(printer);
            QCOMPARE(PaperOf(*printer).PaperSize, 9); // A4
            // Made after the scoped service, the painter is destroyed before it and so ends the
            // print job first. The file is read only after the block, when the PDF is complete.
            QPainter painter(printer);
            painter.drawText(100, 100, QStringLiteral("第 1 页"));
        }
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(5) == "%PDF-");
        // The machine may have a printer of its own, so one may be installed here, as long as it
        // is not the file.
        QVERIFY(!PrinterInstalled() || PrinterService().DefaultPrinter() != file); // the service is gone again
    }

    void paper_data()
    {
        QTest::addColumn<TPaperSettings>("applied");
        QTest::addColumn<TPaperSettings>("read");
        // Size code, orientation, then length and width in tenths of a millimetre: 2970 is 297 mm.
        // Zero measures leave the size to the code.
        QTest::newRow("A4 by its code") << TPaperSettings{9, 1, 0, 0} << TPaperSettings{9, 1, 2970, 2100};
        // Landscape does not swap the measures: the length stays 4200 and the width 2970.
        QTest::newRow("A3 landscape") << TPaperSettings{8, 2, 0, 0} << TPaperSettings{8, 2, 4200, 2970};
        QTest::newRow("A5 by its code") << TPaperSettings{11, 1, 0, 0} << TPaperSettings{11, 1, 2100, 1480};
        QTest::newRow("the user's 210 x 297 mm is A4") << TPaperSettings{256, 1, 2970, 2100}
                                                       << TPaperSettings{9, 1, 2970, 2100};
        QTest::newRow("the user's own size") << TPaperSettings{256, 1, 1500, 1000}
                                             << TPaperSettings{256, 1, 1500, 1000};
        QTest::newRow("measures win over the code") << TPaperSettings{9, 1, 4200, 2970}
                                                    << TPaperSettings{8, 1, 4200, 2970};
        QTest::newRow("an unknown code keeps the paper") << TPaperSettings{9999, 0, 0, 0}
                                                         << TPaperSettings{9, 1, 2970, 2100};
    }

    void paper()
    {
        QFETCH(TPaperSettings, applied);
        QFETCH(TPaperSettings, read);
        QTemporaryDir dir;
        TPdfPrinterService pdf(dir.filePath(QStringLiteral("p.pdf")));
        QPrinter& printer = *pdf.CurrentPrinter();
        ApplyPaper(printer, applied);
        const TPaperSettings got = PaperOf(printer);
        // Compared as a list, so a failure gives the index of the differing value, 0 for the size
        // code up to 3 for the width.
        QCOMPARE(QList<int>({got.PaperSize, got.PaperOrientation, got.PaperLength, got.PaperWidth}),
                 QList<int>({read.PaperSize, read.PaperOrientation, read.PaperLength, read.PaperWidth}));
    }
};

QTEST_MAIN(TestPrinters)
#include "tst_printers.moc"
