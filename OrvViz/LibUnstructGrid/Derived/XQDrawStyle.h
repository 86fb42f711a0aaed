#pragma once

// How a part or a derived object is drawn. Stored as a plain integer in property sets and files.
enum XQDrawStyle : int
{
    XQ_DRAWSTYLE_SURFACE = 0,       // shaded surface
    XQ_DRAWSTYLE_LINES = 1,         // element or polygon edges
    XQ_DRAWSTYLE_POINTS = 2,        // vertices
    XQ_DRAWSTYLE_OUTLINE = 3,       // outline edges only
    XQ_DRAWSTYLE_HIDDEN_LINES = 4,  // edges with hidden lines removed
    XQ_DRAWSTYLE_HIDDEN = 5,        // no behaviour of its own: treated as surface
    XQ_DRAWSTYLE_NONE = 6           // not drawn
};
