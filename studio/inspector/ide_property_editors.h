// LumoStudio's property-editor registrations: the editors of the Firebird and
// multi-database components, of the table dataset, of the image indexes and
// of the grid columns' picture lists.
#pragma once

void RegisterIDEPropertyEditors();
