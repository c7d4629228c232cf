#pragma once
// The report templates a new installation starts with: 22 templates under
// the print slots of the program's lists, written at enrolment. Their bodies
// are built here with the template engine's own writer, so nothing is
// shipped beside the program or read from a file.
//
// Every body is an A4 portrait page (paper 9) in "宋体" 9 points with a title
// of 16 points, bold. A list template has its title, "<单位名称>" and
// "`DATE", a heading line ("序号" and the column captions), the data line
// ("`序号" and one "#set.FIELD" per column; amounts "0,.00", areas "0.00"),
// for columns that are summed the lines "本页合计" ("`SumPage(n)") and "合计"
// ("`Sum(n)", spelt as the designer's function list spells them), and the
// page number "`PAGENUM/". A master-detail template
// puts its master's fields ("@M.FIELD") under the title as caption and value
// pairs and its detail columns on "#D.FIELD". The receipt slip (one payment)
// has no data line: caption and value pairs of the receipt's fields
// ("@D.FIELD", a data set nobody registers, so the caller's list is read)
// under the room's address ("@M.ROOM_ADD").
#include <QByteArray>
#include <QList>
#include <QString>

struct TDefaultTemplate {
    QString PrintId;
    QString PrintIndex; // the print slot
    QString PrintName;  // the title
    QString PrintType;  // "M" or "MD"
    QString BodyTable;
};

// The 22 default templates, in the order enrolment writes them.
const QList<TDefaultTemplate>& DefaultTemplates();

// The template stream of the default template with that PRINT_ID, exactly
// as the design control writes it (so that loading and saving it gives the
// same bytes); empty for an id that is no default.
QByteArray DefaultTemplateBody(const QString& printId);
