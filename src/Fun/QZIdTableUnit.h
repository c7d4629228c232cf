#pragma once
// Program-wide switches and small settings kept in the database, so that
// every workstation sees the same ones: the key/value table SYS_ID_TABLE,
// the per-user switches of SYS_AWAKE_TABLE and SYS_PAY_DATE_PROMPT_TABLE, and
// the decimal settings of QZ_DECIMAL_TABLE. A switch is on when its value is
// exactly "是". Keys and values always travel as bound values.
#include <QString>

// Keys of SYS_ID_TABLE.
inline const QString kIdReceiptNumbers = QStringLiteral("收款编号");
inline const QString kIdEmployeeNumbers = QStringLiteral("员工编号");
inline const QString kIdAccountFormat = QStringLiteral("会计格式金额");
inline const QString kIdShowAgencyRooms = QStringLiteral("显示代理房产资料");
inline const QString kIdSeeClientNumbers = QStringLiteral("看房客户资料管理");
inline const QString kIdDemandNumbers = QStringLiteral("看房客户往来管理");
inline const QString kIdProjectRights = QStringLiteral("房产项目管理");
inline const QString kIdStatusRights = QStringLiteral("房屋状态管理");
inline const QString kIdWholePagePrint = QStringLiteral("整页打印");
inline const QString kIdClientNumbers = QStringLiteral("客户资料编号");
inline const QString kIdReturnClients = QStringLiteral("退房客户资料管理");
inline const QString kIdMoneyAccrual = QStringLiteral("QZMoneyAccrual");
inline const QString kIdDemandShowName = QStringLiteral("DEMAND_SHOW_NAME");
// Key of SYS_AWAKE_TABLE: show the reminder window at start-up.
inline const QString kAwakeAtStartup = QStringLiteral("启动事务提醒");
// Setting names of QZ_DECIMAL_TABLE.
inline const QString kDecimalSaleMoney = QStringLiteral("房产销售管理");
inline const QString kDecimalSalePrice = QStringLiteral("房产销售单价");

// AUTO_ID of the key's row; empty when there is none.
QString GetAutoIDValue(const QString& key);
QString GetAutoIDValue2(const QString& key);
bool IsAutoID(const QString& key);
// Stores a value under a key (one row per key); a failure shows
// "参数保存过程发生错误" and answers false.
bool SaveAutoID(const QString& key, const QString& value);

bool GetAwakeFlag(const QString& userId, const QString& key);
void SaveAwakeFlag(const QString& userId, const QString& key, const QString& value);

// Always true; off and 0 days when the user has no row.
bool GetPayDatePrompt(const QString& userId, bool& on, int& days);
// False (after "设置保存过程发生错误") when it could not be stored.
bool SavePayDatePrompt(const QString& userId, bool on, int days);

// Decimals and rounding rule of a setting; 1 and "四舍五入" when it has no row.
void GetDecimalSetting(const QString& settingName, int& decimals, QString& rule);
