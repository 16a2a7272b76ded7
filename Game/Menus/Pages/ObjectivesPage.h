// The objectives page: one row per pending, accomplished or failed objective of the mission (a check picture, the
// title and the text), cloned from the dialog's templates, inside a frame stretched to the rows, with the Close
// button below the frame. The panel keeps its bottom edge and grows upward to its rows, up to the screen's top; a
// list too long for that shows the settled objectives by their titles alone, then every objective but the first
// pending one, then every objective by its title alone in columns side by side, so that the rows and Close stay on
// the screen; where more are listed than the columns hold, their last place says how many are left out. A title
// wider than its box is cut with a mark.
#pragma once

class ZGUIDialog;

void PrepareObjectives(ZGUIDialog& dialog);
