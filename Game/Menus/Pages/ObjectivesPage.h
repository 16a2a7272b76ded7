// The objectives page: one row per pending, accomplished or failed objective of the mission (a check picture, the
// title and the text), cloned from the dialog's templates, inside a frame stretched to the rows.
#pragma once

class ZGUIDialog;

void PrepareObjectives(ZGUIDialog& dialog);
