/*
 * Connects the names of the sale windows with functions that create them, so that other code can
 * open a window by name without including its header. RegisterRoomSaleForms has to run before the
 * first of these windows is asked for. It creates no window itself: each opener makes its form
 * when it is called, with the owner passed to it.
 */
#include "RoomSaleFormsUnit.h"

#include "EditContractCompanyFormUnit.h"
#include "EditContractRoomFormUnit.h"
#include "EditRoomFormUnit.h"
#include "MoveRoomPriceFormUnit.h"
#include "PaymentPlanFormsUnit.h"
#include "QZFormRegistry.h"
#include "RoomModelEditFormUnit.h"
#include "SelectClientRoomPertainRoomFormUnit.h"
#include "SelectOughtIntoMneyEditFormUnit.h"
#include "SelectRoomClientCommissionFormUnit.h"
#include "SelectRoomClientCommissionPayMoneyFormUnit.h"
#include "SelectRoomEmployeeMoneyFormUnit.h"
#include "SelectRoomFileFormUnit.h"
#include "SelectRoomIntoMneyEditFormUnit.h"
#include "SelectRoomModelPictureFormUnit.h"
#include "SelectRoomPictureFormUnit.h"
#include "ShowPictureFormUnit.h"

namespace {
// Ties the name held by an input type to the form that serves it. Nothing here checks that the two
// belong together, so a wrong pair could compile and open the wrong window.
template <class TInput, class TForm> void Register()
{
    // The lambda captures nothing; the form's type is fixed by the template argument, and only the
    // owner is supplied at opening.
    RegisterFormOpener(TInput::FormName, [](QWidget* owner) { return NewForm<TForm>(owner); });
}
} // namespace

void RegisterRoomSaleForms()
{
    // Pictures, documents, room models and the agency contract.
    Register<TShowPictureInput, TShowPictureForm>();
    Register<TRoomModelEditInput, TRoomModelEditForm>();
    Register<TSelectRoomPictureInput, TSelectRoomPictureForm>();
    Register<TSelectRoomFileInput, TSelectRoomFileForm>();
    Register<TSelectRoomModelPictureInput, TSelectRoomModelPictureForm>();
    Register<TEditContractRoomInput, TEditContractRoomForm>();
    Register<TEditContractCompanyInput, TEditContractCompanyForm>();
    // The money of a sale.
    Register<TSelectRoomIntoMneyEditInput, TSelectRoomIntoMneyEditForm>();
    Register<TSelectOughtIntoMneyEditInput, TSelectOughtIntoMneyEditForm>();
    Register<TSelectOughtIntoMneyShowInput, TSelectOughtIntoMneyShowForm>();
    Register<TSelectRoomClientCommissionInput, TSelectRoomClientCommissionForm>();
    Register<TSelectRoomClientCommissionPayMoneyInput, TSelectRoomClientCommissionPayMoneyForm>();
    Register<TSelectClientRoomPertainRoomInput, TSelectClientRoomPertainRoomForm>();
    // This form has no include of its own above; its neighbour's header,
    // SelectClientRoomPertainRoomFormUnit.h, supplies both.
    Register<TSelectClientRoomPertainFacilityInput, TSelectClientRoomPertainFacilityForm>();
    Register<TSelectRoomEmployeeMoneyInput, TSelectRoomEmployeeMoneyForm>();
    Register<TShowRoomEmployeeMoneyInput, TShowRoomEmployeeMoneyForm>();
    // The payment plan and the calculators.
    RegisterPaymentPlanForms();
    // The room editor.
    Register<TEditRoomInput, TEditRoomForm>();
    // The price adjustment of the browser's rooms.
    RegisterFormOpener(TMoveRoomPriceInput::FormName, [](QWidget* owner) { return new TMoveRoomPriceForm(owner); });
}
