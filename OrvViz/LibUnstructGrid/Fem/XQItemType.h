#pragma once

// Kinds of selectable items of a FEM part: what a pick hit, a selection, a set or a query value refers to.
enum XQItemType : int
{
    XQ_ITEM_NONE = 0,                 // nothing
    XQ_ITEM_NODE = 1,                 // a node
    XQ_ITEM_POLYGON = 2,              // a drawn polygon
    XQ_ITEM_POLYGON_EDGE = 3,         // an edge of a drawn polygon
    XQ_ITEM_ELEMENT = 4,              // an element
    XQ_ITEM_ELEMENT_NODE = 5,         // a node of one element (local node number)
    XQ_ITEM_ELEMENT_FACE = 6,         // a face of one element (local face number)
    XQ_ITEM_ELEMENT_FACE_NODE = 7,    // a node of one element face
    XQ_ITEM_ELEMENT_EDGE = 8,         // an edge of one element
    XQ_ITEM_PART = 9,                 // a whole part
    XQ_ITEM_INTERSECTION = 10,        // an intersection
    XQ_ITEM_3D_COORDINATE = 11,       // a point in model space
    XQ_ITEM_2D_COORDINATE = 12,       // a point on the screen
    XQ_ITEM_UNSET = 255               // not set
};
