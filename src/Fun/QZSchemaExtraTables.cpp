// Tables that windows use beyond the original layout, in the shapes of their
// kind: the grid layouts of the picture and document lists of room models,
// regions and rooms, and the template bodies of the reminder reports.
#include "QZSchemaBuilder.h"

using namespace QZSchemaBuild;

namespace {

TSchemaCatalogue BuildExtra()
{
    TCatalogueBuilder b;
    b.GridLayout("SYS_SELECT_MODEL_PICTURE_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_REGION_FILE_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_REGION_PICTURE_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_ROOM_FILE_TABLE", 50, 40);
    b.GridLayout("SYS_SELECT_ROOM_PICTURE_TABLE", 50, 40);
    b.TemplateBody("SYS_PRINT_ROOM_AWAKE_TABLE");
    return b.Take();
}

} // namespace

const TSchemaCatalogue& ExtraSchema()
{
    static const TSchemaCatalogue catalogue = BuildExtra();
    return catalogue;
}
