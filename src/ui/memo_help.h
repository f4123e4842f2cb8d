// The memo's two help pages (editing keys, block keys), shown in OkBox.
#pragma once

namespace ui {

void ShowMemoHelp();

}  // namespace ui
