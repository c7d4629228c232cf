#pragma once
// What the payment-plan tests share: three rooms of one building and the
// room query a caller hands to the plan windows (ROOM_ADD calculated as the
// room lists have it: the address followed by the room number), a picture
// of a window for a person to look at, and the texts of its command buttons.
#include "ClientOughtPlanFormUnit.h"
#include "QZDataBaseUnit.h"
#include "QZQueryUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestPictures.h"

#include <QAbstractButton>
#include <QDir>
#include <QtTest>

#include <memory>

inline void ExecOrFail(const QString& sql, const QVariantList& params = {})
{
    if (!ExecSQL(kDataBaseAlias, sql, params))
        qFatal("statement failed: %s", qPrintable(sql));
}

inline QString Stored(const QString& sql, const QVariantList& params = {})
{
    return GetSQLString(kDataBaseAlias, sql, params);
}

inline int PlanRows(const QString& room = QStringLiteral("R1"))
{
    return Stored(QStringLiteral("SELECT COUNT(*) FROM QZ_CLIENT_OUGHT_MONEY_TABLE WHERE ROOM_RECORD_ID = ?"), {room})
        .toInt();
}

inline void SeedRooms()
{
    const char* rooms[][3] = {{"R1", "101", "张先生"}, {"R2", "102", "李女士"}, {"R3", "103", "王先生"}};
    for (const auto& r : rooms)
        ExecOrFail(QStringLiteral("INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD, "
                                  "CLIENT_NAME, REAL_ROOM_SUM_MONEY) VALUES ('001', ?, ?, '晴川花园1号楼', ?, 500000)"),
                   {QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromUtf8(r[2])});
}

// An instalment of a room, stored.
inline void SeedInstalment(const QString& id, const QString& room, const QString& name, const QString& due,
                           const QString& status, const QString& sum, const QString& paid = QStringLiteral("0"))
{
    ExecOrFail(QStringLiteral("INSERT INTO QZ_CLIENT_OUGHT_MONEY_TABLE (CHARGE_OUGHT_ID, ROOM_RECORD_ID, "
                              "CHARGE_ITEM_NAME, CHARGE_LIMIT_DATE, CHARGE_CORPUS_MONEY, CHARGE_ACCRUAL_MONEY, "
                              "CHARGE_SUM_MONEY, CHARGE_PAY_MONEY, CHARGE_OWE_MONEY, STATUS) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
               {id, room, name, due + QStringLiteral(" 00:00:00"), sum, sum, paid,
                QString::number(sum.toDouble() - paid.toDouble()), status});
}

inline std::unique_ptr<TQZQuery> OpenRoomQuery()
{
    auto q = std::make_unique<TQZQuery>();
    q->setObjectName(QStringLiteral("Query"));
    q->AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120);
    q->OnCalcFields = [](TQZDataSet& ds) {
        ds.FieldByName(QStringLiteral("ROOM_ADD"))
            .SetAsString(ds.FieldByName(QStringLiteral("HOUSE_ADD")).AsString()
                         + ds.FieldByName(QStringLiteral("ROOM_ID")).AsString());
    };
    q->SetSQL(QStringLiteral("SELECT ROOM_RECORD_ID, REGION_RECORD_ID, ROOM_ID, HOUSE_ADD, CLIENT_NAME, "
                             "REAL_ROOM_SUM_MONEY, ROOM_PAY_MONEY, ROOM_OWE_MONEY FROM QZ_ROOM_TABLE ORDER BY ROOM_ID"));
    q->OpenData();
    return q;
}

// A plan window on the current room of `rooms`, shown, with the rights and
// the rounding its opener would hand over.
template <class TForm, class TInput>
TQZFormPtr<TForm> ShowPlanWindow(TQZQuery* rooms, bool add = true, bool verify = true, int decimals = 2)
{
    auto f = MakeForm<TForm>(nullptr);
    TInput input;
    input.QyRoom = rooms;
    input.Rights.Add = add;
    input.Rights.Print = input.Rights.Verify = verify;
    input.DecimalNumber = decimals;
    input.MasterName = QStringLiteral("M,EdificeForm.Query");
    input.PrintFields = {{QStringLiteral("ROOM_ID"), QStringLiteral("房号"), QStringLiteral("M"), true, true}};
    f->TakeInput(input);
    f->show();
    return f;
}
inline TQZFormPtr<TSelectClientOughtChargeItemEditForm> ShowPlan(TQZQuery* rooms, bool add = true)
{
    return ShowPlanWindow<TSelectClientOughtChargeItemEditForm, TSelectClientOughtChargeItemEditInput>(rooms, add);
}

inline void SaveScreen(QWidget& w, const QString& name)
{
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    QVERIFY(w.grab().toImage().save(QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png"))));
}

// The texts of the window's visible buttons, left to right, top to bottom.
inline QStringList ButtonTexts(QWidget& w)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&w) && !b->text().isEmpty())
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [&](QAbstractButton* a, QAbstractButton* b) {
        const QPoint pa = a->mapTo(&w, QPoint()), pb = b->mapTo(&w, QPoint());
        return pa.y() / 10 != pb.y() / 10 ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList out;
    for (QAbstractButton* b : buttons)
        out << b->text();
    return out;
}
