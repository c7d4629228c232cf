#pragma once
// The field layouts of the viewing client (SYS_CLIENT_FIELD_TABLE over
// QZ_SEE_CLIENT_TABLE) and of the contact log (SYS_CLIENT_DEMAND_FIELD_TABLE
// over QZ_CLIENT_DEMAND_TABLE), rows of the shape of every layout table
// (QZLayoutFieldUnit.h) on the twenty-slot grid. The viewing client keeps
// its number, name and note in slots 1, 2 and 21, the contact log its number
// and note in slots 1 and 21; their fixed rows carry these slot numbers.
// Here: the catalogues of the two slot dialogs and the mock-ups of the two
// designers (claiming tables, hosts and previews).
#include "QZLayoutFieldUnit.h"
#include "QZTwentySlotLayoutUnit.h"

inline const QString kClientFieldTable = QStringLiteral("SYS_CLIENT_FIELD_TABLE");
inline const QString kClientDemandFieldTable = QStringLiteral("SYS_CLIENT_DEMAND_FIELD_TABLE");

// The viewing client's 24 entries, the last one empty (it names no column).
const TLayoutCatalogue& ClientFieldCatalogue();
// The contact log's 23 entries; its time columns are text entered as dates.
const TLayoutCatalogue& ClientDemandFieldCatalogue();

// The viewing-client designer's mock-up (Panel3, 809 x 174): dates, text
// columns from a list or typed, each with its twin, the employee in charge
// from a list only, the phone typed only, numbers; placed in slots 3 to 20.
// The number, name and note previews stand where the form puts them.
inline constexpr int kSeeClientDesignerPanelHeight = 174;
TSlotClaimTable SeeClientDesignerClaims();
TSlotLayoutHost SeeClientDesignerLayout(QWidget* form, TQZDataSet* layoutRows);
void CreateSeeClientPreviews(QWidget* panel, const TSlotLayoutHost& host);

// The contact-log designer's mock-up (Panel3, 809 x 157): placed in slots 2
// to 20, the note at its own place with tab order 21 whatever its slot.
inline constexpr int kClientDemandDesignerPanelHeight = 157;
TSlotClaimTable ClientDemandDesignerClaims();
TSlotLayoutHost ClientDemandDesignerLayout(QWidget* form, TQZDataSet* layoutRows);
void CreateClientDemandPreviews(QWidget* panel, const TSlotLayoutHost& host);
