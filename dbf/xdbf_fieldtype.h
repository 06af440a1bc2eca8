// The dataset field types the engine maps its type letters to are the dataset
// layer's, with the platform's ordinal numbers (they appear in the engine's
// messages).
#pragma once

#include "platform/db/db_types.h"
