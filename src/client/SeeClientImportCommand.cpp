#include "SeeClientRoomFormUnit.h"

void TSeeClientRoomForm::BatchImportClients() {}
