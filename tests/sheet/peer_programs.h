// Whether the programs the peer tests compare with are installed.
#pragma once

bool haveOpenpyxl();
bool haveLibreOffice();
