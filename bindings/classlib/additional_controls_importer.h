// The importer of the additional controls: bitmap and speed buttons, static
// text, images, shapes, bevels, labelled and masked edits, splitters, the tray
// icon, the check list box, scroll boxes, application properties, colour boxes,
// the string grid with its columns and the value list editor, with the bridges
// of the check list's and the grids' events.
#pragma once

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/event_bridge.h"
#include "platform/gui/check_list_box.h"
#include "platform/gui/grids.h"

VELKO_TABLE_IMPORTER(TAdditionalImport)

VELKO_BRIDGE(TCheckListClickedHandler, TCheckListClicked, 0)
// The rectangle and the draw state reach the routine as values: changing them
// changes nothing in the grid.
VELKO_BRIDGE(TOnDrawCellHandler, TOnDrawCell, 0)
VELKO_BRIDGE(TOnPrepareCanvasEventHandler, TOnPrepareCanvasEvent, 0)
VELKO_BRIDGE(TOnCompareCellsHandler, TOnCompareCells, 0b100000)
VELKO_BRIDGE(TOnSelectCellEventHandler, TOnSelectCellEvent, 0b1000)
VELKO_BRIDGE(TOnSelectEventHandler, TOnSelectEvent, 0)
// NewValue comes back; OldValue does not.
VELKO_BRIDGE(TValidateEntryEventHandler, TValidateEntryEvent, 0b10000)
VELKO_BRIDGE(TGetCellHintEventHandler, TGetCellHintEvent, 0b1000)
