// The grids' named images (the check boxes), registered on first use.
#pragma once

void RegisterXGridImages();
