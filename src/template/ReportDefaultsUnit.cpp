/*
 * Builds the template bodies that ship as defaults, each as the bytes of a template stream.
 * DefaultTemplateBody finds the print id first in DefaultTemplates, which gives the title, then in
 * BodySpecs, which gives the layout and columns. BuildBody turns that pair into calls on a
 * TBodyBuilder, each appending lines below the earlier ones, so the order of calls is the order on
 * the page. Column widths, alignment, formats and sums are not listed anywhere: they follow from
 * the field names. Bytes comes last, since it lays out and writes the lines gathered so far.
 */
#include "ReportDefaultsUnit.h"

#include "QZPrinters.h"
#include "ReportStreamUnit.h"
#include "ReportTextUnit.h"

#include <QBuffer>

#include <cmath>
#include <limits>
#include <numeric>

namespace {

const QString kRoomTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
const QString kCommissionTable = QStringLiteral("SYS_PRINT_COMMISSION_MONEY_TABLE");
const QString kRoomMoneyTable = QStringLiteral("SYS_PRINT_ROOM_MONEY_TABLE");
const QString kSumMoneyTable = QStringLiteral("SYS_PRINT_SUM_MONEY_TABLE");
const QString kMoneyTable = QStringLiteral("SYS_PRINT_MONEY_TABLE");

// --- what each body shows ----------------------------------------------------------------

enum class TLayout { List, MasterDetail, Slip };

// The field name does more than pick the data: its ending also decides alignment, format, least
// width and whether sum lines add it up. A new column with an ending not known here prints as free
// text, left-aligned.
struct TColumn {
    QString Field;
    QString Caption;
    // Read by Pairs alone; Table takes the format from the field name whatever stands here.
    QString Format; // in place of the field's own
};

// The id must match an entry of DefaultTemplates, or the body is never built. A Slip leaves both
// lists empty, because BuildBody names its fields itself.
struct TBodySpec {
    QString PrintId;
    TLayout Layout = TLayout::List;
    QList<TColumn> Master; // caption and value pairs under the title
    QList<TColumn> Columns;
};

// The field name must be plain Latin-1, while caption and format are read as UTF-8, so this source
// has to stay in UTF-8.
TColumn C(const char* field, const char* caption, const char* format = "")
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromUtf8(format)};
}

// The columns as the slots' windows caption them.
const QList<TBodySpec>& BodySpecs()
{
    // Shared by the master-detail bodies; declared before the list below because that copies it
    // while being built.
    static const QList<TColumn> roomAndClient{C("ROOM_ADD", "房产位置"), C("CLIENT_NAME", "客户名称")};
    static const QList<TBodySpec> specs = {
        {"200700000001", TLayout::List, {},
         {C("ROOM_ADD", "房产位置"), C("STATUS", "状态"), C("BUILD_AREA", "建筑面积"), C("INSIDE_AREA", "套内面积"),
          C("REAL_SELL_PRICE", "销售单价"), C("REAL_ROOM_SUM_MONEY", "房产金额合计"), C("CLIENT_NAME", "客户名称")}},
        {"200700000003", TLayout::List, {},
         {C("AWAKE_DATE", "提醒日期"), C("STATUS", "状态"), C("AWAKE_NAME", "提醒内容"),
          C("AWAKE_EMPLOYEE_NAME", "提醒人员"), C("AWAKE_RESULT", "处理结果"), C("NOTE", "备注")}},
        {"200700000004", TLayout::List, {},
         {C("ROOM_ADD", "房产位置"), C("COMMISSION_NAME", "费用名称"), C("COMMISSION_MONEY", "代办金额"),
          C("NOTE", "备注")}},
        {"200700000005", TLayout::List, {},
         {C("PAY_COMMISSION_DATE", "付款日期"), C("PAY_COMMISSION_NAME", "帐款名称"),
          C("PAY_COMMISSION_MONEY", "付款金额"), C("PAY_COMMISSION_ID", "票据编号"),
          C("PAY_EMPLOYEE_NAME", "经办人员"), C("STATUS", "状态")}},
        {"200700000006", TLayout::List, {},
         {C("PAY_ROOM_DATE", "付款日期"), C("ROOM_ADD", "房产位置"), C("CLIENT_NAME", "客户名称"),
          C("PAY_TYPE", "付款类别"), C("PAY_ROOM_NAME", "帐款名称"), C("PAY_ROOM_MONEY", "付款金额"),
          C("PAY_ROOM_ID", "票据编号"), C("PAY_EMPLOYEE_NAME", "经办人员")}},
        {"200700000007", TLayout::List, {},
         {C("ROOM_ADD", "房产位置"), C("CLIENT_NAME", "客户名称"), C("COMMISSION_NAME", "费用名称"),
          C("COMMISSION_MONEY", "代办金额"), C("STATUS", "状态"), C("NOTE", "备注")}},
        {"200700000008", TLayout::List, {},
         {C("PAY_COMMISSION_DATE", "付款日期"), C("ROOM_ADD", "房产位置"), C("CLIENT_NAME", "客户名称"),
          C("PAY_COMMISSION_NAME", "帐款名称"), C("PAY_COMMISSION_MONEY", "付款金额"),
          C("PAY_COMMISSION_ID", "票据编号")}},
        {"200700000009", TLayout::List, {},
         {C("REGION_NAME", "房产名称"), C("ROOM_NUMBER", "房产数量"), C("BUILD_AREA", "建筑面积"),
          C("REAL_ROOM_SUM_MONEY", "房产金额合计"), C("ROOM_PAY_MONEY", "累计付款"),
          C("ROOM_OWE_MONEY", "未付房款")}},
        {"200700000010", TLayout::List, {},
         {C("REGION_NAME", "房产名称"), C("MONEY_NUMBER", "单据数量"), C("PAY_ROOM_MONEY", "付款金额")}},
        {"200700000011", TLayout::List, {},
         {C("REGION_NAME", "房产名称"), C("MONEY_NUMBER", "单据数量"), C("PAY_COMMISSION_MONEY", "付款金额")}},
        {"200700000012", TLayout::List, {}, {C("COMMISSION_NAME", "费用名称"), C("COMMISSION_MONEY", "代办金额")}},
        {"200700000013", TLayout::List, {},
         {C("EMPLOYEE_ID", "员工编号"), C("EMPLOYEE_NAME", "员工姓名"), C("COMPANY_DEPT_NAME", "任职部门"),
          C("EMPLOYEE_TEXT_FIELD1", "性别"), C("EMPLOYEE_TEXT_FIELD5", "工作职务"),
          C("EMPLOYEE_TEXT_FIELD6", "联系电话")}},
        {"200700000014", TLayout::List, {C("ROOM_ADD", "房产位置")},
         {C("PAY_ROOM_DATE", "付款日期"), C("PAY_TYPE", "付款类别"), C("PAY_ROOM_NAME", "帐款名称"),
          C("PAY_ROOM_MONEY", "付款金额"), C("PAY_ROOM_ID", "票据编号"), C("PAY_EMPLOYEE_NAME", "经办人员"),
          C("STATUS", "状态")}},
        {"200700000114", TLayout::Slip, {}, {}},
        {"200700000002", TLayout::MasterDetail, roomAndClient + QList<TColumn>{C("REAL_ROOM_SUM_MONEY", "房产金额合计")},
         {C("PAY_ROOM_DATE", "付款日期"), C("PAY_TYPE", "付款类别"), C("PAY_ROOM_NAME", "帐款名称"),
          C("PAY_ROOM_MONEY", "付款金额"), C("OWE_ROOM_MONEY", "未付金额"), C("PAY_ROOM_ID", "票据编号")}},
        {"200700000102", TLayout::Slip, {}, {}},
        {"200700000210", TLayout::MasterDetail, roomAndClient,
         {C("SELL_EMPLOYEE_NAME", "销售人员"), C("SELL_EMPLOYEE_PAY_MONEY", "销售金额"),
          C("SELL_EMPLOYEE_RATE", "佣金比例"), C("SELL_EMPLOYEE_MONEY", "销售佣金"), C("NOTE", "备注")}},
        {"200700000211", TLayout::MasterDetail, roomAndClient,
         {C("CHARGE_ITEM_NAME", "款项名称"), C("CHARGE_LIMIT_DATE", "付款期限"), C("CHARGE_CORPUS_MONEY", "应付本金"),
          C("CHARGE_ACCRUAL_MONEY", "应付利息"), C("CHARGE_SUM_MONEY", "应付合计"), C("CHARGE_PAY_MONEY", "已付金额"),
          C("CHARGE_OWE_MONEY", "未付金额")}},
        {"200700000222", TLayout::List, {},
         {C("ROOM_ADD", "房产位置"), C("SELL_EMPLOYEE_NAME", "销售人员"), C("SELL_EMPLOYEE_PAY_MONEY", "销售金额"),
          C("SELL_EMPLOYEE_RATE", "佣金比例"), C("SELL_EMPLOYEE_MONEY", "销售佣金")}},
        {"200700000223", TLayout::List, {},
         {C("SELL_EMPLOYEE_NAME", "销售人员"), C("SELL_EMPLOYEE_PAY_MONEY", "销售金额"),
          C("SELL_EMPLOYEE_MONEY", "销售佣金")}},
        {"200700000212", TLayout::List, {},
         {C("ROOM_ADD", "房产位置"), C("CLIENT_NAME", "客户名称"), C("CHARGE_ITEM_NAME", "款项名称"),
          C("CHARGE_LIMIT_DATE", "付款期限"), C("CHARGE_SUM_MONEY", "应付合计"), C("CHARGE_PAY_MONEY", "已付金额"),
          C("CHARGE_OWE_MONEY", "未付金额")}},
        {"200700000213", TLayout::List, {},
         {C("REGION_NAME", "房产名称"), C("OUGHT_NUMBER", "计划数量"), C("CHARGE_CORPUS_MONEY", "应付本金"),
          C("CHARGE_ACCRUAL_MONEY", "应付利息"), C("CHARGE_SUM_MONEY", "应付合计"), C("CHARGE_PAY_MONEY", "已付金额"),
          C("CHARGE_OWE_MONEY", "未付金额")}},
    };
    return specs;
}

// How a column prints: amounts and areas right-aligned with their format,
// and which of them the sum lines add up (not the amount still owed after
// each receipt, which is no quantity).
bool IsMoney(const QString& field) { return field.endsWith(QLatin1String("_MONEY")); }
bool IsArea(const QString& field) { return field.endsWith(QLatin1String("_AREA")); }
// Counts are summed and right-aligned, but FormatOf gives them no format.
bool IsCount(const QString& field) { return field.endsWith(QLatin1String("_NUMBER")); }
bool IsSummed(const QString& field)
{
    // The exclusion is by whole name: ROOM_OWE_MONEY and CHARGE_OWE_MONEY also end in _MONEY and
    // are added up.
    return (IsMoney(field) || IsArea(field) || IsCount(field)) && field != QLatin1String("OWE_ROOM_MONEY");
}
QString FormatOf(const QString& field)
{
    // The unit price lacks the _MONEY ending, so it is named here to get the same format; IsSummed
    // still leaves it out of the sums.
    if (IsMoney(field) || field == QLatin1String("REAL_SELL_PRICE"))
        return QStringLiteral("0,.00");
    if (IsArea(field))
        return QStringLiteral("0.00");
    return {};
}
// Decides alignment only. It takes in more than FormatOf: counts and rates have no format but
// still stand to the right.
bool IsNumber(const QString& field) { return !FormatOf(field).isEmpty() || IsCount(field) || field.endsWith(QLatin1String("_RATE")); }
// The widest value a field shows, for the fields whose values have a known
// shape ('0' stands for the font's widest digit): a column is never narrower,
// so that a date, an amount or a bill number stays on one line. Free texts
// (addresses, clients, remarks) have none: they wrap within their cell.
QString WidestValue(const QString& field)
{
    if (field.endsWith(QLatin1String("_DATE")))
        return QStringLiteral("0000-00-00");
    if (field == QLatin1String("REAL_SELL_PRICE"))
        return QStringLiteral("000,000.00");
    if (IsMoney(field))
        return QStringLiteral("00,000,000.00");
    if (IsArea(field))
        return QStringLiteral("00000.00");
    if (IsCount(field))
        return QStringLiteral("000000");
    if (field.endsWith(QLatin1String("_RATE")))
        return QStringLiteral("000.00");
    // bill numbers as the numbering gives them: the year and six digits
    if (field == QLatin1String("PAY_ROOM_ID") || field == QLatin1String("PAY_COMMISSION_ID"))
        return QStringLiteral("0000000000");
    if (field == QLatin1String("PAY_TYPE"))
        return QStringLiteral("一次性付款");
    if (field == QLatin1String("STATUS"))
        return QStringLiteral("有效提醒");
    // No underscore before EMPLOYEE, so the plain EMPLOYEE_NAME of the staff list matches as well
    // as PAY_EMPLOYEE_NAME and the like.
    if (field.endsWith(QLatin1String("EMPLOYEE_NAME")))
        return QStringLiteral("欧阳明远");
    // An empty text measures no more than the cell's margins, so the column's heading sets its
    // least width.
    return {};
}

// Addresses and free texts get more room than the other columns.
int WeightOf(const QString& field)
{
    static const QStringList wide{"ROOM_ADD", "NOTE", "AWAKE_NAME", "AWAKE_RESULT", "REGION_NAME", "CHARGE_ITEM_NAME"};
    // Whole names are compared, not endings. Weights are relative: a wide column gets 3 parts
    // where another gets 2, before least widths are applied. They must stay above zero, since
    // Shares divides by their sum.
    return wide.contains(field) ? 3 : 2;
}

// --- the page ----------------------------------------------------------------------------

constexpr int kLeft = 0, kCentre = 1, kRight = 2;

TLogFont Font(int points, bool bold)
{
    TLogFont font = TLogFont::Default();
    font.SetHeight(PointsToLogHeight(points));
    if (bold)
        font.SetWeight(700);
    return font;
}

// Whole pixels of `total` shared out by weight; the last takes what rounding left.
QList<int> Shares(const QList<int>& weights, int total)
{
    const int sum = std::accumulate(weights.begin(), weights.end(), 0);
    QList<int> widths;
    int used = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        // Giving the last column the remainder makes the widths add up to `total` exactly, so the
        // lines of a page end at the same right edge. Three equal weights over 100 give 33, 33 and
        // 34. The product is taken in double, so the division keeps its fraction until the
        // rounding.
        const int w = i + 1 == weights.size() ? total - used : TruncHalfUp(double(total) * weights[i] / sum);
        widths << w;
        used += w;
    }
    return widths;
}

// As Shares, but no column narrower than its least width: those that would
// be get it, the others share what is left.
QList<int> Shares(const QList<int>& weights, const QList<int>& least, int total)
{
    // Works in rounds, since fixing one column at its least width leaves less for the others and
    // may push another below its own. Weights 3, 2, 2 with least widths 10, 30, 10 over 70: the
    // first round gives 30, 20, 20, so the second column is fixed at 30; the next shares 40 by 3
    // and 2 and returns 24, 30, 16. A round either fixes a further column or returns, so the loop
    // ends.
    QList<bool> fixed(weights.size(), false);
    for (;;) {
        QList<int> free;
        int left = total;
        for (qsizetype i = 0; i < weights.size(); ++i) {
            if (fixed[i])
                left -= least[i];
            else
                free << weights[i];
        }
        // With every column fixed there is nothing to share, and the least widths are returned as
        // they are, whatever `total` is.
        const QList<int> shared = free.isEmpty() ? QList<int>() : Shares(free, left);
        QList<int> widths;
        bool changed = false;
        for (qsizetype i = 0, k = 0; i < weights.size(); ++i) {
            // `k` moves on only at a free column, because `shared` holds the free ones alone, in
            // the same order.
            widths << (fixed[i] ? least[i] : shared[k++]);
            if (!fixed[i] && widths[i] < least[i])
                fixed[i] = changed = true;
        }
        // A round that fixed something is thrown away: its other widths were shared out before
        // that column took its least width.
        if (!changed)
            return widths;
    }
}

// The least width of each column: its texts' and its widest value's. When the
// page cannot hold them all, the columns that their values hold wider than
// their texts give up what is missing, alike (a widest value of widest
// digits leaves the real ones room), never below their texts.
QList<int> LeastWidths(const QList<int>& texts, const QList<int>& values, int total)
{
    QList<int> least;
    // `over` starts at minus the page's width, so after the loop it is what the columns need
    // beyond it; `room` is how much they can give up in all.
    int over = -total, room = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        least << std::max(texts[i], values[i]);
        over += least.last();
        room += least.last() - texts[i];
    }
    // Besides the case where all fits, this keeps `room` from being zero in the division below, as
    // it is when no value is wider than its texts.
    if (over <= 0 || room == 0)
        return least;
    for (qsizetype i = 0; i < least.size(); ++i) {
        const int own = least[i] - texts[i];
        // Each column gives up a part of `over` in proportion to its own slack, rounded up so that
        // the parts cover it. Texts 50 and 60, values 90 and 80 over 150: `over` is 20, `room` 60,
        // the columns give up 14 and 7 and end at 76 and 73, together 149. When `over` exceeds
        // `room`, the minimum stops each at its texts.
        least[i] -= std::min(own, (over * own + room - 1) / room);
    }
    return least;
}

// Collects the lines of one body on a fixed page. Measuring and new cells share m_font, so a width
// from TextWidth fits the text the cell will hold; changing the font for one and not the other
// breaks that.
class TBodyBuilder {
public:
    TBodyBuilder()
    {
        // A new template's page and margins, on A4 portrait.
        m_page.PageWidth = kNoPrinterPageWidth;
        m_page.PageHeight = kNoPrinterPageHeight;
        // The margins in millimetres are those a new TTemplatePage has. Their pixels must be set
        // before the first line is added, since Width and the left edge of each line are computed
        // from them.
        m_page.LeftMargin = ScreenMMToPixels(m_page.LeftMarginMM);
        m_page.TopMargin = ScreenMMToPixels(m_page.TopMarginMM);
        m_page.RightMargin = ScreenMMToPixels(m_page.RightMarginMM);
        m_page.BottomMargin = ScreenMMToPixels(m_page.BottomMarginMM);
        m_page.PaperSize = 9;
        m_page.PaperOrientation = 1;
        // In tenths of a millimetre: 297 by 210 mm.
        m_page.PaperLength = 2970;
        m_page.PaperWidth = 2100;
    }

    // The printable width, which each line built here shares out among its cells.
    int Width() const { return m_page.PageWidth - m_page.LeftMargin - m_page.RightMargin; }
    // The width of a cell that shows the text on one line; every '0' of the
    // text is measured as the font's widest digit.
    int TextWidth(const QString& text) const
    {
        QString widest = text;
        widest.replace(QLatin1Char('0'), WidestDigit());
        // The limit is far beyond a text's length, so nothing wraps and the first line's width is
        // that of the whole text.
        const TReportTextLayout layout = LayoutReportText(widest, m_font, std::numeric_limits<int>::max() / 2);
        // Rounded up, then the text margin on both sides, taken from a new cell as Line creates
        // them, and 2 pixels to spare.
        return int(std::ceil(layout.Widths.value(0))) + 2 * TReportCell().TextMargin + 2;
    }
    QChar WidestDigit() const
    {
        QChar widest = QLatin1Char('0');
        // Below any real width, so the first digit measured is taken; among equally wide digits
        // the lowest stays.
        qreal most = -1;
        for (char d = '0'; d <= '9'; ++d) {
            const qreal w = LayoutReportText(QString(QLatin1Char(d)), m_font, 1000).Widths.value(0);
            if (w > most) {
                most = w;
                widest = QLatin1Char(d);
            }
        }
        return widest;
    }

    // A line of cells of these widths from the left margin, framed or not.
    TReportLine& Line(const QList<int>& widths, bool framed)
    {
        // Lines are held by pointer, so the owner given to the cells and the reference returned
        // stay good while further lines are added. Table relies on this: it fills the headings
        // after adding the data line.
        auto line = std::make_unique<TReportLine>();
        int left = m_page.LeftMargin;
        for (int w : widths) {
            auto cell = std::make_unique<TReportCell>();
            cell->SetOwnerLine(line.get());
            cell->SetLogFont(m_font);
            cell->SetCellLeft(left);
            cell->SetCellWidth(w);
            cell->HorzAlign = kLeft;
            // A framed cell keeps the borders a new cell has; an open one loses all four.
            if (!framed) {
                cell->SetLeftLine(false);
                cell->SetTopLine(false);
                cell->SetRightLine(false);
                cell->SetBottomLine(false);
            }
            left += w;
            line->Cells.push_back(std::move(cell));
        }
        m_lines.push_back(std::move(line));
        return *m_lines.back();
    }

    // Sets text, alignment and format together: arguments left out go back to left-aligned and no
    // format. The font is not touched. The cell must exist, as `index` is not checked.
    static void Put(TReportLine& line, int index, const QString& text, int align = kLeft, const QString& format = {})
    {
        TReportCell& cell = *line.Cell(index);
        cell.SetCellText(text);
        cell.HorzAlign = align;
        cell.SetDispFormat(format);
    }

    void Title(const QString& title)
    {
        TReportLine& line = Line({Width()}, false);
        // Changes this one cell; m_font stays as it is, so later lines are measured and set in the
        // small font.
        line.Cell(0)->SetLogFont(Font(16, true));
        Put(line, 0, title, kCentre);
    }

    void CompanyAndDate()
    {
        // Two equal halves, the second taking an odd pixel.
        TReportLine& line = Line(Shares({1, 1}, Width()), false);
        Put(line, 0, QStringLiteral("<单位名称>"));
        Put(line, 1, QStringLiteral("`DATE"), kRight);
    }

    // Caption and value pairs, two to a line; a pair alone in a framed line
    // takes the whole line, in an open one the place of the first pair.
    void Pairs(const QList<TColumn>& fields, const QString& set, bool framed)
    {
        constexpr int kCaptionWidth = 90;
        const int value = (Width() - 2 * kCaptionWidth) / 2;
        // Takes the odd pixel: a width of 701 gives values of 260 and 261, and 90 + 260 + 90 + 261
        // is 701 again. All three shapes of line below add up to the full width. An empty field
        // list adds no line, which is how most list bodies go without pairs.
        const int lastValue = Width() - 2 * kCaptionWidth - value;
        for (qsizetype i = 0; i < fields.size(); i += 2) {
            const bool two = i + 1 < fields.size();
            TReportLine& line = Line(two      ? QList<int>{kCaptionWidth, value, kCaptionWidth, lastValue}
                                     : framed ? QList<int>{kCaptionWidth, Width() - kCaptionWidth}
                                              : QList<int>{kCaptionWidth, value, kCaptionWidth + lastValue},
                                     framed);
            // Pair `k` fills cells 2k and 2k + 1. In an open line with one pair the wide third
            // cell stays empty.
            for (int k = 0; k < (two ? 2 : 1); ++k) {
                const TColumn& f = fields[i + k];
                const QString format = f.Format.isEmpty() ? FormatOf(f.Field) : f.Format;
                Put(line, 2 * k, f.Caption, kCentre);
                // Gives texts such as "@M.ROOM_ADD"; Table marks its fields with '#' instead. A
                // column with a format of its own is left-aligned even if its field is a number,
                // so the amount in capitals reads as text.
                Put(line, 2 * k + 1, QLatin1Char('@') + set + QLatin1Char('.') + f.Field,
                    f.Format.isEmpty() && IsNumber(f.Field) ? kRight : kLeft, format);
            }
        }
    }

    // Headings, the data line and, with summed columns, the page sum and the total.
    void Table(const QList<TColumn>& columns, const QString& set)
    {
        constexpr int kRowNumberWidth = 40;
        // Parallel lists, one entry per column and without the row number, whose width is fixed
        // and taken off `total` below.
        QList<int> weights, texts, values;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString& field = columns[i].Field;
            weights << WeightOf(field);
            // The heading and a sum's function stay on one line (the sum
            // lines keep the template's height when the page writer puts the
            // sums in), and so does the field's widest value.
            int text = TextWidth(columns[i].Caption);
            if (IsSummed(field))
                text = std::max(text, TextWidth(QStringLiteral("`SumPage(%1)").arg(i + 2)));
            texts << text;
            values << TextWidth(WidestValue(field));
        }
        // Least widths first, then the sharing: LeastWidths lowers the demands to what the page
        // holds where it can, and Shares hands out the rest by weight.
        const int total = Width() - kRowNumberWidth;
        QList<int> widths = Shares(weights, LeastWidths(texts, values, total), total);
        widths.prepend(kRowNumberWidth);
        // Headings and data line take the same widths, so their borders meet.
        TReportLine& headings = Line(widths, true);
        Put(headings, 0, QStringLiteral("序号"), kCentre);
        TReportLine& data = Line(widths, true);
        Put(data, 0, QStringLiteral("`序号"), kCentre);
        bool summed = false;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString& field = columns[i].Field;
            Put(headings, int(i) + 1, columns[i].Caption, kCentre);
            Put(data, int(i) + 1, QLatin1Char('#') + set + QLatin1Char('.') + field, IsNumber(field) ? kRight : kLeft,
                FormatOf(field));
            summed = summed || IsSummed(field);
        }
        // Lists without amounts, areas or counts, such as the reminders and the staff list, end
        // with the data line.
        if (!summed)
            return;
        // The sum lines name their columns by the data line's cell (from 1);
        // their caption spans the row number and the first column.
        QList<int> sumWidths = widths.mid(2);
        sumWidths.prepend(widths[0] + widths[1]);
        for (const auto& [caption, function] : {std::pair{QStringLiteral("本页合计"), QStringLiteral("`SumPage(%1)")},
                                                std::pair{QStringLiteral("合计"), QStringLiteral("`Sum(%1)")}}) {
            TReportLine& line = Line(sumWidths, true);
            Put(line, 0, caption, kCentre);
            // Starts at 1 because the caption covers the first column, so a summed field put first
            // would get no sum. Column `i` is cell `i` here, but cell i + 2 of the data line
            // counted from 1, after the row number: for the columns REGION_NAME, MONEY_NUMBER,
            // PAY_ROOM_MONEY the amount has i = 2, stands in cell 2 and sums `SumPage(4)`.
            for (qsizetype i = 1; i < columns.size(); ++i)
                if (IsSummed(columns[i].Field))
                    Put(line, int(i), function.arg(i + 2), kRight, FormatOf(columns[i].Field));
        }
    }

    void PageNumber() { Put(Line({Width()}, false), 0, QStringLiteral("`PAGENUM/"), kCentre); }

    QByteArray Bytes()
    {
        // Must run before writing and after the last line is added; the lines are stacked from the
        // top margin down.
        LayoutReportLines(m_lines, m_page.TopMargin);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer writes straight into `bytes`, which is declared first so that it outlives it.
        buffer.open(QIODevice::WriteOnly);
        WriteTemplate(buffer, 0, m_page, m_lines);
        return bytes;
    }

private:
    TTemplatePage m_page;
    TReportLines m_lines;
    TLogFont m_font = Font(9, false);
};

QByteArray BuildBody(const TBodySpec& spec, const QString& title)
{
    TBodyBuilder b;
    b.Title(title);
    b.CompanyAndDate();
    // "M" and "D" name the data set the fields are read from: a list takes pairs and table from M,
    // a master-detail body its pairs from M and its table from D.
    switch (spec.Layout) {
    case TLayout::List:
        b.Pairs(spec.Master, QStringLiteral("M"), false);
        b.Table(spec.Columns, QStringLiteral("M"));
        b.PageNumber();
        break;
    case TLayout::MasterDetail:
        b.Pairs(spec.Master, QStringLiteral("M"), false);
        b.Table(spec.Columns, QStringLiteral("D"));
        b.PageNumber();
        break;
    case TLayout::Slip:
        // A call of its own, because it reads M while the other pairs read D; being a single
        // framed pair, the address gets the full width of the line.
        b.Pairs({C("ROOM_ADD", "房产位置")}, QStringLiteral("M"), true);
        // The amount in figures and, beside it, in capitals.
        b.Pairs({C("PAY_ROOM_DATE", "付款日期"), C("PAY_ROOM_ID", "票据编号"), C("PAY_ROOM_NAME", "帐款名称"),
                 C("PAY_TYPE", "付款类别"), C("PAY_ROOM_MONEY", "付款金额"),
                 C("PAY_ROOM_MONEY", "大写金额", "大写金额"), C("PAY_EMPLOYEE_NAME", "经办人员"), C("NOTE", "备注")},
                QStringLiteral("D"), true);
        break;
    }
    return b.Bytes();
}

} // namespace

// The list is built at the first call and the reference stays good from then on. PrintName is also
// the title printed on the page. An id added here needs an entry in BodySpecs too, or
// DefaultTemplateBody returns nothing for it.
const QList<TDefaultTemplate>& DefaultTemplates()
{
    static const QList<TDefaultTemplate> templates = {
        {"200700000001", "EdificeFormRoom", "房产资料", "M", kRoomTable},
        {"200700000003", "EdificeFormAwake", "房产事务提醒资料", "M", kRoomTable},
        {"200700000004", "SelectRoomCommission", "房产代办费用资料", "M", kCommissionTable},
        {"200700000005", "SelectRoomCommissionPay", "房产销售代办费用收费资料", "M", kCommissionTable},
        {"200700000006", "SellRoomMoneyForm", "房产销售收款资料", "M", kRoomMoneyTable},
        {"200700000007", "SellCommissionMoney", "房产代办费用资料", "M", kRoomMoneyTable},
        {"200700000008", "PayCommissionMoney", "房产代办费用资料", "M", kRoomMoneyTable},
        {"200700000009", "SellRoomSumForm", "房产销售统计资料", "M", kSumMoneyTable},
        {"200700000010", "SellRoomMoneySumForm", "房产销售已收费用统计资料", "M", kSumMoneyTable},
        {"200700000011", "PayCommissionMoneySum", "房产销售已收代办费用统计", "M", kSumMoneyTable},
        {"200700000012", "SellCommissionSumForm", "房产销售代办费用统计资料", "M", kSumMoneyTable},
        {"200700000013", "EmployeeFormMaster", "员工资料", "M", kSumMoneyTable},
        {"200700000014", "SelectRoomIntoMneyEdit", "房产销售收款单据资料", "M", kMoneyTable},
        {"200700000114", "SelectRoomIntoMneyEdit", "房产销售收款单据", "M", kMoneyTable},
        {"200700000002", "EditRoomPayForm", "房产销售收款资料", "MD", kMoneyTable},
        {"200700000102", "EditRoomPayForm", "房产销售收款单据", "M", kMoneyTable},
        {"200700000210", "SelectRoomEmployeeMoneyForm", "房产销售人员销售佣金资料", "MD", kMoneyTable},
        {"200700000211", "SelectOughtChargeItem", "房产销售付款计划", "MD", kCommissionTable},
        {"200700000222", "SellRoomEmployeeMoneyForm", "销售人员销售佣金报表", "M", kRoomMoneyTable},
        {"200700000223", "SellRoomEmployeeMoneySumForm", "销售人员销售佣金统计报表", "M", kRoomMoneyTable},
        {"200700000212", "SellClientOughtMoney", "房产销售付款计划报表", "M", kRoomMoneyTable},
        {"200700000213", "SellClientOughtSumForm", "房产销售付款计划统计报表", "M", kSumMoneyTable},
    };
    return templates;
}

// The body is built anew on each call. An id absent from either table gives an empty array, which
// callers can tell from a template; if an id stood twice in a table, the first entry would win.
QByteArray DefaultTemplateBody(const QString& printId)
{
    for (const TDefaultTemplate& t : DefaultTemplates()) {
        if (t.PrintId != printId)
            continue;
        for (const TBodySpec& spec : BodySpecs())
            if (spec.PrintId == printId)
                return BuildBody(spec, t.PrintName);
    }
    return {};
}
