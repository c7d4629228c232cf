/*
 * Gives the tests of the room editor a seeded database, a room list to open the editor on, and
 * helpers that act as its user. Estate has to write the regions, statuses and rooms before a
 * TRoomList is built, because its constructor opens the queries on them. Input hands the editor
 * pointers to those same queries, and Open shows the window. Type and Pick then change values in
 * it, after which Stored reads the database and Field or Money the list's current row, so that a
 * test can compare the two.
 */
#pragma once
// The room list of the room editor's tests, kept as the property browser
// keeps it, with its estate of two projects and two rooms, and the user's
// typing and picking in the editor.
#include "EditRoomFormUnit.h"
#include "QZ3DLabelUnit.h"
#include "QZSchemaUnit.h"
#include "QZFormInputRecords.h"
#include "QZFormInputUnit.h"
#include "QZMessageService.h"
#include "QZModalRunner.h"
#include "QZRoomFieldUnit.h"
#include "QZSQLUnit.h"
#include "QZSessionUnit.h"
#include "QZTestEstate.h"
#include "QZTestPictures.h"
#include "QZTestSession.h"
#include "QZUpdateSQL.h"
#include "RoomRecordUnit.h"
#include "SelectPickersUnit.h"

#include <QDir>
#include <QtTest>

// QVERIFY2 returns from this helper alone: a failed statement marks the test as failed, but the
// caller goes on with its next line.
inline void Exec(const QString& sql, const QVariantList& params = {}) { QVERIFY2(ExecSQL(kDataBaseAlias, sql, params), qPrintable(sql)); }
// The column name is put into the text, since a placeholder can bind only values. Columns with
// MONEY in their name pass through the decimal type, so the stored notation does not matter in a
// comparison; empty text stays empty and does not become zero. Others, such as REAL_SELL_PRICE,
// come back as stored.
inline QString Stored(const QString& id, const char* column)
{
    const QString text = GetSQLString(
        kDataBaseAlias, QStringLiteral("SELECT %1 FROM QZ_ROOM_TABLE WHERE ROOM_RECORD_ID = ?").arg(QLatin1String(column)), {id});
    return QString::fromLatin1(column).contains(QLatin1String("MONEY")) && !text.isEmpty()
               ? MoneyTextToDecimal(text).ToString()
               : text;
}

// These ids must agree with the rows of the status table. R2 is stored with kReserved, not kSold.
inline const QString kForSale = QStringLiteral("SS2007000001"), kReserved = QStringLiteral("SS2007000002"),
              kSold = QStringLiteral("SS2007000003");

// 晴川花园 (001) 1号楼 (001001) 一层 (001001001), 滨江苑 (002) A座 (002001);
// R1 "101" for sale at 500000 on 100 m², R2 "102" sold to 李四.
inline void Estate()
{
    AddRegion("001", "G001", "晴川花园", 1, "项目");
    AddRegion("001001", "001", "1号楼", 1, "楼宇");
    AddRegion("001001001", "001001", "一层", 1, "楼层");
    AddRegion("002", "G001", "滨江苑", 2, "项目");
    AddRegion("002001", "002", "A座", 1, "楼宇");
    // A database that already has statuses keeps them, as a second insert would repeat the same
    // ids.
    if (GetSQLString(kDataBaseAlias, QStringLiteral("SELECT COUNT(*) FROM QZ_ROOM_STATUS_TABLE")) == QLatin1String("0"))
        Exec(QStringLiteral("INSERT INTO QZ_ROOM_STATUS_TABLE (ROOM_STATUS_ID, ROOM_STATUS, STATUS_TYPE, STATUS_COLOR) "
                            "VALUES ('SS2007000001', '待售', '初始状态', '$00F0FFE1'), "
                            "('SS2007000002', '预售', '中间状态', '$00F0FFE1'), ('SS2007000003', '已售', '完成状态', NULL)"));
    // The amounts agree with each other: R1 is 100 * 5000 = 500000 with nothing paid; R2 is 90 *
    // 6000 = 540000, of which 100000 is paid and 440000 owed. Keep this so when changing one of
    // them.
    Exec(QStringLiteral(
        "INSERT INTO QZ_ROOM_TABLE (REGION_RECORD_ID, ROOM_RECORD_ID, ROOM_ID, HOUSE_ADD, HOUSE_ORDER_ID, ROOM_STATUS_ID, "
        "SELL_AREA, BUILD_AREA, REAL_SELL_PRICE, REAL_ROOM_MONEY, REAL_ROOM_SUM_MONEY, ROOM_OWE_MONEY, CLIENT_NAME, "
        "ROOM_PAY_MONEY, VERIFY_NAME) VALUES "
        "('001001001', 'R1', '101', '晴川花园1号楼一层', '001001001', 'SS2007000001', '按建筑面积', 100, 5000, 500000, "
        "500000, 500000, NULL, NULL, NULL), "
        "('001001001', 'R2', '102', '晴川花园1号楼一层', '001001001', 'SS2007000002', '按建筑面积', 90, 6000, 540000, "
        "540000, 440000, '李四', 100000, '王五')"));
}

// The property browser's room list: the status and model looked up, the
// position calculated, the whole row written on insert and, on modify, all
// but the columns the verify and the windows of a sale keep; before a post
// those are taken from the stored row and the totals follow.
struct TRoomList {
    TQZQuery Query;
    TQZUpdateSQL UpdateSQL1, UpRoomStatus;
    TQZQuery QyStatusColor, QyFieldName;
    TQZUpdateSQL LayoutWriter;
    TQZDataSet QyRoomModel;
    TInsertDataArray Inserts;
    TSelectRegionForm RegionPicker;
    TSelectEmployeeForm EmployeePicker;

    TRoomList()
    {
        QyStatusColor.SetSQL(QStringLiteral("SELECT  *  FROM  QZ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
        QyStatusColor.OpenData();
        QyRoomModel.SetSQL(QStringLiteral("SELECT MODEL_RECORD_ID,ROOM_MODEL FROM QZ_ROOM_MODEL_TABLE"));
        QyRoomModel.Open();
        // The default layout rows are ensured before the query is opened, so that it loads them.
        SetupRoomLayoutQuery(QyFieldName, LayoutWriter);
        EnsureDefaultRoomFields(QyFieldName);
        QyFieldName.OpenData();

        Query.setObjectName(QStringLiteral("Query"));
        Query.StoreTableName(kRoomTable);
        Query.SetCachedUpdates(true);
        Query.ActiveStatus = true;
        Query.SetStatusEditEndValue(QStringLiteral("已售"));
        Query.AddLookupField(QStringLiteral("STATUS"), QStringLiteral("ROOM_STATUS_ID"), &QyStatusColor,
                             QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("ROOM_STATUS"));
        Query.AddLookupField(QStringLiteral("ROOM_MODEL"), QStringLiteral("MODEL_RECORD_ID"), &QyRoomModel,
                             QStringLiteral("MODEL_RECORD_ID"), QStringLiteral("ROOM_MODEL"));
        Query.AddCalculatedField(QStringLiteral("ROOM_ADD"), TFieldType::String, 120);
        Query.OnCalcFields = [](TQZDataSet& d) {
            d.FieldByName(QStringLiteral("ROOM_ADD"))
                .SetAsString(d.FieldByName(QStringLiteral("HOUSE_ADD")).AsString() + d.FieldByName(QStringLiteral("ROOM_ID")).AsString());
        };
        QStringList columns;
        for (const TColumnDef& c : OriginalSchema().FindTable(kRoomTable)->Columns)
            columns << c.Name;
        const QStringList kept = RoomSaleMoneyColumns()
                                 + QStringList{QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("VERIFY_NAME"),
                                               QStringLiteral("VERIFY_DATE")};
        QStringList modified;
        for (const QString& c : columns)
            if (!kept.contains(c))
                modified << c;
        // The full column list is set first and serves the insert; then the modify statement alone
        // is replaced by the one built from the shorter list. In the other order SetRowStatements
        // would bring the kept columns back.
        UpdateSQL1.SetRowStatements(kRoomTable, columns, {QStringLiteral("ROOM_RECORD_ID")});
        TQZUpdateSQL modify;
        modify.SetRowStatements(kRoomTable, modified, {QStringLiteral("ROOM_RECORD_ID")});
        UpdateSQL1.ModifySQL = modify.ModifySQL;
        UpRoomStatus.SetRowStatements(kRoomTable,
                                      {QStringLiteral("REGION_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID"),
                                       QStringLiteral("ROOM_STATUS_ID"), QStringLiteral("VERIFY_NAME"),
                                       QStringLiteral("VERIFY_DATE")},
                                      {QStringLiteral("REGION_RECORD_ID"), QStringLiteral("ROOM_RECORD_ID")});
        Query.SetUpdateObject(&UpdateSQL1);
        TInsertData id;
        id.FieldName = QStringLiteral("ROOM_RECORD_ID");
        id.Kind = QStringLiteral("T");
        id.Length = 12;
        id.Prefix = QStringLiteral("O");
        Inserts = {id};
        Query.SetInsertData(Inserts);
        Query.AfterInsert = [](TQZDataSet& d) { d.FieldByName(QStringLiteral("ROOM_STATUS_ID")).SetAsString(kForSale); };
        // Only an edited row has a stored counterpart to refresh from. The refresh comes before
        // the totals, which are derived from the money columns: the other way round, a payment
        // stored since the list was opened would be missing from the sums.
        Query.BeforePost = [](TQZDataSet& d) {
            if (d.State() == TDataSetState::Edit)
                d.RefreshFields(RoomSaleMoneyColumns(), kRoomTable, {QStringLiteral("ROOM_RECORD_ID")});
            const TRoomTotals t = DeriveRoomTotals([&](const QString& c) { return MoneyTextToDecimal(d.FieldByName(c).AsString()); });
            d.FieldByName(QStringLiteral("REAL_ROOM_SUM_MONEY")).SetAsString(t.SumMoney.ToString());
            d.FieldByName(QStringLiteral("ROOM_OWE_MONEY")).SetAsString(t.OweMoney.ToString());
            d.FieldByName(QStringLiteral("COMMISSION_OWE_MONEY")).SetAsString(t.CommissionOweMoney.ToString());
        };
        StampSessionValues(&Query, true);
        Query.SetSQL(QStringLiteral("SELECT * FROM QZ_ROOM_TABLE ORDER BY ROOM_ID"));
        Query.OpenData();
    }
    QString Field(const char* name) const { return Query.FieldByName(QString::fromLatin1(name)).AsString(); }

    // The pointers lead to members of this list, so it has to outlive the editor opened with them.
    // Region and address are those of the floor that holds R1 and R2.
    TEditRoomInput Input(bool add, bool edit)
    {
        TEditRoomInput in;
        in.SourceQuery = &Query;
        in.IsAdd = add;
        in.IsEdit = edit;
        in.Rights.Add = in.Rights.Print = in.Rights.Verify = in.Rights.Browse = true;
        in.RegionRecordID = QStringLiteral("001001001");
        in.HouseOrderID = QStringLiteral("001001001");
        in.HouseAdd = QStringLiteral("晴川花园1号楼一层");
        in.MoneyDecimalNumber = 0;
        in.MasterName = QStringLiteral("M,EdificeForm.Query");
        in.QyFieldName = &QyFieldName;
        in.QyStatusColor = &QyStatusColor;
        in.QyRoomModel = &QyRoomModel;
        in.UpdateSQL1 = &UpdateSQL1;
        in.UpRoomStatus = &UpRoomStatus;
        in.RegionPicker = &RegionPicker;
        in.EmployeePicker = &EmployeePicker;
        return in;
    }
};

// QVERIFY returns without a value, which this function cannot do, so it sits in a lambda. If the
// window does not become active, the test is marked as failed but the form is still returned.
inline TQZFormPtr<TEditRoomForm> Open(const TEditRoomInput& input)
{
    auto f = MakeForm<TEditRoomForm>(nullptr);
    f->TakeInput(input);
    f->show();
    f->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(f.get())); }();
    return f;
}

// The user types into an editor of the field area, as at the keyboard.
inline void Type(TEditRoomForm& f, const char* editor, const QString& text)
{
    auto* e = f.Editor<QLineEdit>(QString::fromLatin1(editor));
    QVERIFY2(e && e->isVisible(), editor);
    // With the old text selected, the first key replaces it. The focus stays in the editor
    // afterwards, so whatever waits for leaving it has not happened yet.
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    QTest::keyClicks(e, text);
}

inline void Pick(TEditRoomForm& f, const QString& basis)
{
    auto* box = f.Editor<QComboBox>(QStringLiteral("QZDBComboBox_SELL_AREA"));
    QVERIFY(box);
    // Qt emits textActivated only for a choice by the user, not for setCurrentIndex, so the signal
    // is sent by hand once the index is set. A basis that is not in the list gives -1, which
    // clears the choice.
    box->setCurrentIndex(box->findText(basis));
    emit box->textActivated(basis);
}

// Normalises an amount as Stored does, so the two results can be compared as text.
inline QString Money(const TRoomList& list, const char* column)
{
    const QString t = list.Field(column);
    return t.isEmpty() ? t : MoneyTextToDecimal(t).ToString();
}

// The room-status picker answers with the status `id`.
inline TModalRunner ChooseStatus(const QString& id, QStringList* seen = nullptr)
{
    // The title is noted before the type is checked, so an unexpected dialog is recorded too. The
    // list behind seen is held by pointer and must live as long as the runner.
    return [id, seen](QDialog& d) {
        if (seen)
            *seen << d.windowTitle();
        auto* p = qobject_cast<TSelectRoomStatusForm*>(&d);
        // Locate also makes the status the picker's current row. Another kind of dialog, or an id
        // the picker does not hold, is answered with cancel.
        return p && p->Query->Locate(QStringLiteral("ROOM_STATUS_ID"), id) ? int(mrOk) : int(mrCancel);
    };
}

