/*
 * Gives names to the numbers that a property group carries: class types for SetClassType and
 * property IDs for the typed adds and reads. A class type decides how many context integers the
 * group gets, while a property ID finds the first value stored under it. The constants are plain
 * ints, so neither the compiler nor the group checks that an ID is used with its own class type or
 * with the value type in its token; a read with the wrong type just returns the caller's default.
 * Entries within a block are not strictly in numeric order, and the numbers have gaps.
 */
#pragma once

// Class types and property IDs of legacy property groups, each named by its documented token. The token's
// second field gives the value type (PI int, PF float, PB bool, PV vector, PM matrix, PS string, PC byte colour,
// PR result ID, PP/PN/PG pointer, PT RGBA colour, PA part item).

// ---- Class types ----

inline constexpr int XQ_CT_VIEW_CASE = 100;  ///< root group of a file's settings (no documentation row)
// GetNumContextItems gives this type one context integer, as it does for the root type 100. The
// count hangs on the number, so changing a value here without changing that switch would size the
// context wrongly.
inline constexpr int XQ_CT_VIEW_SETTINGS = 101;
inline constexpr int XQ_CT_BACKGROUND = 102;
inline constexpr int XQ_CT_ANIMATION_CONTROL = 103;
// Has no case of its own in GetNumContextItems and takes the fallback of two context integers,
// while its neighbours 103 and 105 take one.
inline constexpr int XQ_CT_ANIMATION_FRAME = 104;
inline constexpr int XQ_CT_NAVIGATION_SETUP = 105;
// The number before this one, 106, is not a class type: SetClassType(106) logs an error and leaves
// an empty context. Code that loops from 100 to 129 has to skip it.
inline constexpr int XQ_CT_FRAME_SET_ATTRIBUTES = 107;
// Scalar and vector settings both need three context integers, so a group switched between 108 and
// 109 keeps its size but loses the values.
inline constexpr int XQ_CT_SCALAR_SETTINGS = 108;
inline constexpr int XQ_CT_VECTOR_SETTINGS = 109;
inline constexpr int XQ_CT_COLOR_LEGEND_SETTINGS = 110;
// Needs five context integers, the largest count of any class type here and one more than the
// legend settings in 110.
inline constexpr int XQ_CT_COLOR_LEGEND_LEVEL = 111;
inline constexpr int XQ_CT_CLIPPING_SETTINGS = 112;
inline constexpr int XQ_CT_SET_ATTRIBUTES = 113;
inline constexpr int XQ_CT_FRAME_GENERATOR_SETTINGS = 114;
// The four types 115 to 118 all take the fallback of two context integers.
inline constexpr int XQ_CT_CUTPLANE = 115;
inline constexpr int XQ_CT_ISO_SURFACE = 116;
inline constexpr int XQ_CT_PARTICLE_TRACE = 117;
inline constexpr int XQ_CT_PARTICLE_TRACE_ATTRIBUTES = 118;
// Needs four context integers, like 110. A context copied from a two-integer type such as 118
// makes VerifyContext fail.
inline constexpr int XQ_CT_PART_ATTRIBUTES = 119;
inline constexpr int XQ_CT_MIRROR_SETTINGS = 120;
inline constexpr int XQ_CT_CUT_SURFACE = 121;
inline constexpr int XQ_CT_VIEW_TEXT = 122;
// Types 123, 124 and 126 need three context integers, but 125 between them needs two, so the
// counts cannot be treated as one range.
inline constexpr int XQ_CT_ANNOTATION = 123;
inline constexpr int XQ_CT_PARTICLE_TRACE_METHOD = 124;
inline constexpr int XQ_CT_EMBEDDED_2D_PLOT = 125;
inline constexpr int XQ_CT_EMBEDDED_2D_PLOT_CURVE = 126;
// Navigation cube and lighting need one context integer, as the view settings do. The 27
// documentation rows are the 29 constants of this list less 100 and 129.
inline constexpr int XQ_CT_NAVIGATION_CUBE = 127;
inline constexpr int XQ_CT_LIGHTING = 128;
inline constexpr int XQ_CT_ISO_VOLUME = 129;  ///< iso volume (no documentation row)

// ---- View settings (XQ_CT_VIEW_SETTINGS) ----

inline constexpr int XQ_PS_VS_VIEW_TITLE = 1001;
inline constexpr int XQ_PB_VS_SHOW_TITLE = 1002;
// Stands beside the title switch although its number is 1009. Lists in this header follow the
// subject, so take a free number by searching the whole block and not by adding one to the line
// above.
inline constexpr int XQ_PB_VS_SHOW_DESCRIPTION = 1009;
inline constexpr int XQ_PB_VS_PERSPECTIVE_PROJECTION = 1003;
inline constexpr int XQ_PB_VS_AUTO_CLIP = 1004;
inline constexpr int XQ_PF_VS_CLIP_FRONT = 1005;
inline constexpr int XQ_PF_VS_CLIP_BACK = 1006;
inline constexpr int XQ_PV_VS_MODEL_SCALE_FACTORS = 1008;
inline constexpr int XQ_PB_VS_SHOW_LEGEND = 1010;
inline constexpr int XQ_PB_VS_SHOW_ROTATION_POINT = 1011;
inline constexpr int XQ_PB_VS_SHOW_STATE_INFO = 1012;
// An int among the switches around it: GetBoolByID on this ID returns the default, whatever number
// is stored.
inline constexpr int XQ_PI_VS_STATE_INFO_TYPE = 1007;
inline constexpr int XQ_PI_VS_MOVE_AS_MODE = 1013;
inline constexpr int XQ_PB_VS_VIEW_FRUSTUM_CULLING = 1014;
inline constexpr int XQ_PB_VS_DISTANCE_CULLING = 1015;
inline constexpr int XQ_PB_VS_PART_PIXEL_SIZE_CULLING = 1016;
inline constexpr int XQ_PB_VS_USE_PART_LOD = 1017;
inline constexpr int XQ_PS_VS_VIEW_DESCRIPTION = 1018;
inline constexpr int XQ_PB_VS_SHOW_FRAME_NUMBER = 1019;
// The IB entries run from 1020 to 1039 without 1031 and 1032, which have no name here. One more IB
// text sits far away at 1901.
inline constexpr int XQ_PB_VS_IB_SHOW = 1020;
inline constexpr int XQ_PB_VS_IB_SHOW_APP_NAME = 1021;
inline constexpr int XQ_PB_VS_IB_SHOW_VIEW_TITLE = 1022;
inline constexpr int XQ_PB_VS_IB_SHOW_MODEL_NAMES = 1023;
inline constexpr int XQ_PB_VS_IB_SHOW_CUSTOM_1 = 1024;
inline constexpr int XQ_PB_VS_IB_SHOW_CUSTOM_2 = 1025;
inline constexpr int XQ_PB_VS_IB_SHOW_RESULT_NAMES = 1026;
inline constexpr int XQ_PB_VS_IB_SHOW_RESULT_INFO = 1027;
inline constexpr int XQ_PB_VS_IB_TRANSPARENT = 1028;
inline constexpr int XQ_PI_VS_IB_WIDTH = 1029;
inline constexpr int XQ_PB_VS_IB_AUTO_WIDTH = 1030;
// The two custom texts and their switches are separate values: 1024 and 1025 are bools, 1033 and
// 1034 strings. Storing a text does not set its switch.
inline constexpr int XQ_PS_VS_IB_CUSTOM_1 = 1033;
inline constexpr int XQ_PS_VS_IB_CUSTOM_2 = 1034;
inline constexpr int XQ_PB_VS_IB_USER_MODE = 1035;
inline constexpr int XQ_PB_VS_IB_USER_MODE_D_AND_T = 1036;
inline constexpr int XQ_PB_VS_IB_SHOW_IDS = 1037;
inline constexpr int XQ_PB_VS_IB_SHOW_DATABASE_NAME = 1038;
inline constexpr int XQ_PB_VS_IB_SHOW_ANALYSIS_TITLE = 1039;
// The RS numbers have holes at 1042, 1044, 1045 and 1047. A stored group may still carry such a
// number, because the group accepts any ID.
inline constexpr int XQ_PB_VS_RS_DITHERING = 1040;
inline constexpr int XQ_PB_VS_RS_USE_ZBUFFER = 1041;
inline constexpr int XQ_PB_VS_RS_POLYGON_OFFSET = 1043;
inline constexpr int XQ_PB_VS_RS_DRAW_LINES_OAAT = 1046;
inline constexpr int XQ_PB_VS_RS_FAST_TRANSPARENT = 1048;
inline constexpr int XQ_PB_VS_RS_BYTE_NORMALS = 1049;
inline constexpr int XQ_PB_VS_RS_AUTO_DETECT_RENDERER = 1050;
inline constexpr int XQ_PB_VS_DS_SMOOTH_LINES = 1060;
inline constexpr int XQ_PB_VS_DS_SMOOTH_POINTS = 1061;
inline constexpr int XQ_PF_VS_DS_MESH_FACTOR = 1062;
inline constexpr int XQ_PF_VS_DS_VEC_AND_LABEL_LIFT_F = 1063;
// A float placed between 1063 and the three colours from 1064 to 1066, so the run of colours ends
// at 1066 and not at 1067.
inline constexpr int XQ_PF_VS_DS_VISUAL_PRIORITY_F = 1067;
inline constexpr int XQ_PC_VS_DS_MESH_COLOR = 1064;
inline constexpr int XQ_PC_VS_DS_OUTLINE_MESH_COLOR = 1065;
inline constexpr int XQ_PC_VS_DS_TEXT_COLOR = 1066;
inline constexpr int XQ_PB_VS_DS_HIDDEN_LINE_OBSCURE = 1068;
inline constexpr int XQ_PB_VS_AX_SHOW_FIXED = 1080;
inline constexpr int XQ_PB_VS_AX_SHOW_ORIGIN = 1081;
// The 3D axis entries use 1102 to 1109, above the rest of the AX numbers, but are listed with the
// two switches at 1080 and 1081.
inline constexpr int XQ_PB_VS_AX_FIXED_DRAW_3D = 1102;
inline constexpr int XQ_PB_VS_AX_ORIGIN_DRAW_3D = 1103;
inline constexpr int XQ_PF_VS_AX_FIXED3D_CYL_REL_RAD = 1104;
inline constexpr int XQ_PF_VS_AX_FIXED3D_CONE_REL_RAD = 1105;
inline constexpr int XQ_PF_VS_AX_FIXED3D_HEAD_REL_LEN = 1106;
inline constexpr int XQ_PF_VS_AX_ORIGIN3D_CYL_REL_RAD = 1107;
inline constexpr int XQ_PF_VS_AX_ORIGIN3D_CONE_REL_RAD = 1108;
inline constexpr int XQ_PF_VS_AX_ORIGIN3D_HEAD_REL_LEN = 1109;
// The anchor and its offsets and sizes are five int values. Each is read with its own default, so
// a group holding just some of them yields a mix of stored and default numbers.
inline constexpr int XQ_PI_VS_AX_FIXED_ANCHOR = 1082;
inline constexpr int XQ_PI_VS_AX_FIXED_ANCHOR_OFFSET_X = 1083;
inline constexpr int XQ_PI_VS_AX_FIXED_ANCHOR_OFFSET_Y = 1084;
inline constexpr int XQ_PI_VS_AX_FIXED_ANCHOR_SIZE_X = 1085;
inline constexpr int XQ_PI_VS_AX_FIXED_ANCHOR_SIZE_Y = 1086;
inline constexpr int XQ_PB_VS_AX_DIM_INWARD_AXIS = 1087;
inline constexpr int XQ_PV_VS_AX_ORIGIN = 1088;
inline constexpr int XQ_PF_VS_AX_ORIGIN_AXIS_SIZE = 1089;
inline constexpr int XQ_PB_VS_AX_WITH_ORIGIN_SPHERE = 1090;
// The last AX number in use is 1110, though it appears in the middle of the list; a new axis entry
// numbered after 1101 would collide with the 3D entries.
inline constexpr int XQ_PI_VS_AX_ORIGIN_MAX_TICKS = 1110;
inline constexpr int XQ_PV_VS_AX_X_AXIS = 1091;
inline constexpr int XQ_PV_VS_AX_Y_AXIS = 1092;
inline constexpr int XQ_PV_VS_AX_Z_AXIS = 1093;
inline constexpr int XQ_PS_VS_AX_X_AXIS_NAME = 1094;
inline constexpr int XQ_PS_VS_AX_Y_AXIS_NAME = 1095;
inline constexpr int XQ_PS_VS_AX_Z_AXIS_NAME = 1096;
// The colours start at 1098, as 1097 has no name here. From the axis vector in 1091 to 1093, the
// name is 3 higher and the colour 7 higher: 1092 goes with 1095 and 1099.
inline constexpr int XQ_PC_VS_AX_X_AXIS_COLOR = 1098;
inline constexpr int XQ_PC_VS_AX_Y_AXIS_COLOR = 1099;
inline constexpr int XQ_PC_VS_AX_Z_AXIS_COLOR = 1100;
inline constexpr int XQ_PF_VS_AX_AXIS_ARROW_SIZE = 1101;
// The FG in these tokens is part of the property name; the class code is still VS. In tokens such
// as XQ_PI_FG_STATE_IDS it is the class code, so the position of the field matters.
inline constexpr int XQ_PB_VS_FG_ENABLE_FOG = 1301;
inline constexpr int XQ_PI_VS_FG_FOG_MODE = 1302;
inline constexpr int XQ_PF_VS_FG_LIN_FOG_START = 1303;
inline constexpr int XQ_PF_VS_FG_LIN_FOG_RANGE = 1304;
inline constexpr int XQ_PB_VS_FG_LIN_FOG_EXTENDS = 1305;
inline constexpr int XQ_PF_VS_FG_EXP_FOG_DENSITY = 1306;
inline constexpr int XQ_PC_VS_FG_FOG_COLOR = 1307;
inline constexpr int XQ_PB_VS_FG_FOG_COLOR_USE_BKGRD = 1308;
inline constexpr int XQ_PB_VS_LO_LOGO_SHOW = 1401;
// Pointer values have a typed add, AddPointer, but no read by ID in the group class. Readers fetch
// the value object with GetPropertyByID and ask that.
inline constexpr int XQ_PG_VS_LO_LOGO_IMAGE = 1402;
inline constexpr int XQ_PI_VS_LO_LOGO_POSITION = 1403;
inline constexpr int XQ_PF_VS_LO_LOGO_XSCALE = 1404;
inline constexpr int XQ_PF_VS_LO_LOGO_YSCALE = 1405;
inline constexpr int XQ_PI_VS_LO_LOGO_XOFFSET = 1406;
inline constexpr int XQ_PI_VS_LO_LOGO_YOFFSET = 1407;
// A float, unlike the other alpha properties in this header, such as 9033, 16030 and 21010, which
// are ints. GetIntByID would return its default here.
inline constexpr int XQ_PF_VS_LO_LOGO_ALPHA = 1408;
inline constexpr int XQ_PB_VS_SH_SHOW = 1501;
inline constexpr int XQ_PI_VS_SH_TYPE = 1502;
inline constexpr int XQ_PC_VS_SH_COLOR = 1503;
inline constexpr int XQ_PF_VS_SH_FIXED_DISTANCE = 1504;
inline constexpr int XQ_PB_VS_SH_CLIP_MODEL = 1505;
inline constexpr int XQ_PB_VS_SH_CLIP_SHADOWMODEL = 1506;
inline constexpr int XQ_PB_VS_SH_OVERLAY_MODEL_ON_SHADOW = 1507;
// Belongs to the IB entries by name but lies apart from their 1020 to 1039 range, so a check for
// IB properties by range misses it.
inline constexpr int XQ_PS_VS_IB_CUSTOMTEXT = 1901;

// ---- Background (XQ_CT_BACKGROUND) ----

inline constexpr int XQ_PI_BG_TYPE = 2001;
// The colours from here to 2007 are byte colours. When they are added from three floats, each
// channel is truncated after the scaling: 0.5 is stored as 127.
inline constexpr int XQ_PC_BG_EMPTY_VIEW_COLOR = 2002;
inline constexpr int XQ_PC_BG_CENTER_COLOR = 2003;
inline constexpr int XQ_PC_BG_TOP_LEFT_COLOR = 2004;
inline constexpr int XQ_PC_BG_TOP_RIGHT_COLOR = 2005;
inline constexpr int XQ_PC_BG_BOTTOM_LEFT_COLOR = 2006;
inline constexpr int XQ_PC_BG_BOTTOM_RIGHT_COLOR = 2007;

// ---- Navigation cube (XQ_CT_NAVIGATION_CUBE) ----

inline constexpr int XQ_PB_NC_ENABLE = 23001;
// The 23000 block belongs to class type 127, and lighting, class type 128, uses the 5000 block.
// Property numbers therefore cannot be computed from the class type.
inline constexpr int XQ_PI_NC_ANCHOR = 23002;
inline constexpr int XQ_PI_NC_ANCHOR_OFFSET_X = 23003;
inline constexpr int XQ_PI_NC_ANCHOR_OFFSET_Y = 23004;
inline constexpr int XQ_PI_NC_VIEWPORT_SIZE_X = 23005;
inline constexpr int XQ_PI_NC_VIEWPORT_SIZE_Y = 23006;
// Names run in the order positive then negative for X, Y and Z. The images from 23021 to 23026
// keep that order, so each image ID is its name ID plus 14: 23009 and 23023 are both positive Y.
inline constexpr int XQ_PS_NC_POS_X_FACE_NAME = 23007;
inline constexpr int XQ_PS_NC_NEG_X_FACE_NAME = 23008;
inline constexpr int XQ_PS_NC_POS_Y_FACE_NAME = 23009;
inline constexpr int XQ_PS_NC_NEG_Y_FACE_NAME = 23010;
inline constexpr int XQ_PS_NC_POS_Z_FACE_NAME = 23011;
inline constexpr int XQ_PS_NC_NEG_Z_FACE_NAME = 23012;
inline constexpr int XQ_PC_NC_X_FACE_COLOR = 23013;
inline constexpr int XQ_PC_NC_Y_FACE_COLOR = 23014;
inline constexpr int XQ_PC_NC_Z_FACE_COLOR = 23015;
inline constexpr int XQ_PB_NC_SHOW_AXIS_CROSS = 23016;
inline constexpr int XQ_PC_NC_X_AXIS_COLOR = 23017;
inline constexpr int XQ_PC_NC_Y_AXIS_COLOR = 23018;
inline constexpr int XQ_PC_NC_Z_AXIS_COLOR = 23019;
inline constexpr int XQ_PF_NC_FONT_SIZE = 23020;
// The six images are pointer values, so they are read through GetPropertyByID, not through a typed
// read by ID.
inline constexpr int XQ_PG_NC_POS_X_IMAGE = 23021;
inline constexpr int XQ_PG_NC_NEG_X_IMAGE = 23022;
inline constexpr int XQ_PG_NC_POS_Y_IMAGE = 23023;
inline constexpr int XQ_PG_NC_NEG_Y_IMAGE = 23024;
inline constexpr int XQ_PG_NC_POS_Z_IMAGE = 23025;
inline constexpr int XQ_PG_NC_NEG_Z_IMAGE = 23026;
inline constexpr int XQ_PB_NC_SHOW_AXIS_LABELS = 23027;
inline constexpr int XQ_PS_NC_X_AXIS_LABEL = 23028;
inline constexpr int XQ_PS_NC_Y_AXIS_LABEL = 23029;
inline constexpr int XQ_PS_NC_Z_AXIS_LABEL = 23030;

// ---- Animation control (XQ_CT_ANIMATION_CONTROL) ----

inline constexpr int XQ_PI_AC_NUM_ANIMATION_FRAMES = 3001;
inline constexpr int XQ_PB_AC_ANIMATION_RUNNING = 3002;
inline constexpr int XQ_PI_AC_ANIMATION_DIR = 3003;
inline constexpr int XQ_PB_AC_CYCLE = 3004;
inline constexpr int XQ_PB_AC_PARTICLE_ANIMATION = 3005;
inline constexpr int XQ_PI_AC_FIRST_FRAME_DELAY = 3006;
inline constexpr int XQ_PI_AC_LAST_FRAME_DELAY = 3007;
inline constexpr int XQ_PI_AC_FRAME_CHANGE_DELAY = 3008;
inline constexpr int XQ_PI_AC_CUTPLANE_INDEX = 3009;
inline constexpr int XQ_PI_AC_CUTPLANE_NUM_FRAMES = 3011;
// The one float among the int and bool values of this block; its number, 3010, lies between those
// of the two int cutplane properties listed above it.
inline constexpr int XQ_PF_AC_CUTPLANE_DISTANCE = 3010;

// ---- Animation frame (XQ_CT_ANIMATION_FRAME) ----

inline constexpr int XQ_PI_AF_FRAME_SET_INDEX = 3501;
inline constexpr int XQ_PI_AF_FRAME_INDEX = 3502;
inline constexpr int XQ_PI_AF_NUM_PARTICLE_STEPS = 3503;
// Set index (3501) and set ID (3504) are both ints, so mixing them up passes the compiler and the
// typed reads without a sign.
inline constexpr int XQ_PI_AF_FRAME_SET_ID = 3504;

// ---- Navigation setup (XQ_CT_NAVIGATION_SETUP) ----

inline constexpr int XQ_PM_NS_NAVIGATION_MATRIX = 4001;
inline constexpr int XQ_PF_NS_ROTATE_SENSITIVITY_FACTOR = 4002;
inline constexpr int XQ_PF_NS_ZOOM_FACTOR = 4003;
inline constexpr int XQ_PB_NS_ALLOW_ZOOM = 4004;
inline constexpr int XQ_PB_NS_ALLOW_WALK = 4005;
inline constexpr int XQ_PB_NS_ALLOW_PAN = 4006;
inline constexpr int XQ_PB_NS_ALLOW_ROTATION = 4007;
// The points and the up vector are stored beside the matrix in 4001, as values of another type.
// The group keeps no link between them: writing one leaves the others as they were.
inline constexpr int XQ_PV_NS_ROTATION_POINT = 4008;
inline constexpr int XQ_PV_NS_EYE_POINT = 4009;
inline constexpr int XQ_PV_NS_VIEW_REF_POINT = 4010;
inline constexpr int XQ_PV_NS_UP_VECTOR = 4011;
inline constexpr int XQ_PF_NS_WALK_SENSITIVITY_FACTOR = 4012;

// ---- Lighting (XQ_CT_LIGHTING) ----

inline constexpr int XQ_PI_LT_LIGHT_CONFIG_TYPE = 5001;
inline constexpr int XQ_PF_LT_AMBIENT_INT = 5002;
// The second part of the number separates the sets: 51xx for BH, 52xx for SH and 53xx for MH, with
// the type at 5001 and the ambient value at 5002 outside them.
inline constexpr int XQ_PF_LT_BH_DIFFUSE_INT = 5101;
inline constexpr int XQ_PF_LT_BH_SPECULAR_INT = 5102;
inline constexpr int XQ_PF_LT_SH_HEAD_DIFFUSE_INT = 5201;
inline constexpr int XQ_PF_LT_SH_HEAD_SPECULAR_INT = 5202;
// A vector between floats of the same set: it needs AddVector and GetVectorByID, while 5201, 5202,
// 5204 and 5205 use the float calls.
inline constexpr int XQ_PV_LT_SH_SUN_DIRECTION = 5203;
inline constexpr int XQ_PF_LT_SH_SUN_DIFFUSE_INT = 5204;
inline constexpr int XQ_PF_LT_SH_SUN_SPECULAR_INT = 5205;
inline constexpr int XQ_PF_LT_MH_PRIMARY_INT = 5301;
inline constexpr int XQ_PF_LT_MH_FILL_FACTOR = 5302;
inline constexpr int XQ_PF_LT_MH_HEAD_FACTOR = 5303;
inline constexpr int XQ_PF_LT_MH_PRIMARY_ELEVATION = 5304;
inline constexpr int XQ_PF_LT_MH_PRIMARY_AZIMUTH = 5305;
inline constexpr int XQ_PF_LT_MH_FILL_ELEVATION = 5306;
inline constexpr int XQ_PF_LT_MH_FILL_AZIMUTH = 5307;

// ---- Frame set attributes (XQ_CT_FRAME_SET_ATTRIBUTES) ----

inline constexpr int XQ_PF_FS_OUTLINE_CREASE_ANGLE = 6001;
inline constexpr int XQ_PF_FS_NORMAL_EDGE_THRESHOLD = 6002;
inline constexpr int XQ_PB_FS_SHOW_UNDEFORMED_MODEL = 6003;
inline constexpr int XQ_PC_FS_UNDEFORMED_COLOR = 6004;
inline constexpr int XQ_PB_FS_SHOW_BOUNDING_BOX = 6005;
inline constexpr int XQ_PB_FS_SHOW_BBOX_ANNOTATIONS = 6006;
inline constexpr int XQ_PC_FS_BOUNDING_BOX_COLOR = 6007;
inline constexpr int XQ_PI_FS_PART_HIGHLIGHT_MODE = 6010;
inline constexpr int XQ_PI_FS_MIN_NUM_PIXELS_PARTBB_CULL = 6013;
inline constexpr int XQ_PI_FS_MIN_NUM_LEGEND_ROWS = 6014;
inline constexpr int XQ_PB_FS_LEGENDS_LEFT_SIDE_ONLY = 6015;
// Minimum and maximum corner are two vectors that the group does not compare. If just one is
// stored, the other comes from the reader's default, so choose the two defaults as a matching
// pair.
inline constexpr int XQ_PV_FS_USER_BOUNDING_BOX_MIN = 6011;
inline constexpr int XQ_PV_FS_USER_BOUNDING_BOX_MAX = 6012;

// ---- Scalar settings (XQ_CT_SCALAR_SETTINGS) ----

inline constexpr int XQ_PB_SA_AUTO_FULL_RANGE = 7001;
inline constexpr int XQ_PB_SA_FILTER = 7002;
inline constexpr int XQ_PB_SA_SHOW_FILTER_RANGE = 7003;
inline constexpr int XQ_PB_SA_INVERTED_FILTERING = 7004;
// Two separate floats with no order check in the group: a minimum above the maximum is stored as
// given.
inline constexpr int XQ_PF_SA_VISIBLE_RANGE_MIN = 7005;
inline constexpr int XQ_PF_SA_VISIBLE_RANGE_MAX = 7006;
inline constexpr int XQ_PB_SA_SHOW_MIN_MAX = 7007;
inline constexpr int XQ_PB_SA_COMPUTE_MIN_MAX_VIS_ITEMS = 7008;
inline constexpr int XQ_PI_SA_NUM_CONTOUR_LEVELS = 7009;
inline constexpr int XQ_PB_SA_FILTER_PARTS_NO_RESULT = 7010;
inline constexpr int XQ_PB_SA_CONTOUR_COLOR_BY_SCALAR = 7011;
inline constexpr int XQ_PI_SA_CONTOUR_LINE_WIDTH = 7012;
inline constexpr int XQ_PC_SA_CONTOUR_SINGLE_COLOR = 7013;

// ---- Vector settings (XQ_CT_VECTOR_SETTINGS) ----

inline constexpr int XQ_PB_VA_SHOW_VECTORS = 8001;
// Listed early, but numbered 8023. The block runs up to 8026 and has no name for 8009.
inline constexpr int XQ_PB_VA_LOCAL_COORDS = 8023;
inline constexpr int XQ_PI_VA_VECTOR_TYPE = 8021;
inline constexpr int XQ_PF_VA_ARROW_SIZE = 8002;
inline constexpr int XQ_PI_VA_LINE_WIDTH = 8003;
inline constexpr int XQ_PI_VA_COLOR_MODE = 8004;
inline constexpr int XQ_PC_VA_VECTOR_COLOR = 8005;
inline constexpr int XQ_PB_VA_SHOW_ONLY_REF_NODES = 8006;
inline constexpr int XQ_PB_VA_AUTO_SCALE = 8007;
inline constexpr int XQ_PF_VA_VECTOR_SCALE_FACTOR = 8022;
inline constexpr int XQ_PF_VA_MAX_VECTOR_MODEL_EXT_RAT = 8008;
inline constexpr int XQ_PB_VA_CLAMP = 8010;
// The clamp range (8011, 8012) and the visible range (8014, 8015) have the same types and similar
// names. Their switches differ too: 8010 for clamping, 8013 for the filter.
inline constexpr int XQ_PF_VA_CLAMP_RANGE_MIN = 8011;
inline constexpr int XQ_PF_VA_CLAMP_RANGE_MAX = 8012;
inline constexpr int XQ_PB_VA_FILTER = 8013;
inline constexpr int XQ_PF_VA_VISIBLE_RANGE_MIN = 8014;
inline constexpr int XQ_PF_VA_VISIBLE_RANGE_MAX = 8015;
inline constexpr int XQ_PF_VA_NULL_VECTOR_THRESHOLD = 8016;
inline constexpr int XQ_PB_VA_NULL_VECTOR_POINTS = 8017;
inline constexpr int XQ_PI_VA_NULL_VECTOR_POINT_SIZE = 8018;
inline constexpr int XQ_PI_VA_DRAW_SKIP_BY = 8019;
inline constexpr int XQ_PI_VA_DRAW_START_OFFSET = 8020;
inline constexpr int XQ_PI_VA_VECTOR_DRAW_MODE = 8024;
inline constexpr int XQ_PV_VA_DISPLAY_OFFSET_VECTOR = 8025;
inline constexpr int XQ_PB_VA_NODE_AVERAGE_VALUES = 8026;

// ---- Color legend settings (XQ_CT_COLOR_LEGEND_SETTINGS) ----

inline constexpr int XQ_PI_CL_NUM_LEVELS = 9001;
// The undefined, below and above colours each have a colour, a text and an alpha, but in three
// different orders: colours 9002, 9003, 9004, texts 9009, 9008, 9007 and alphas 9036, 9033, 9034.
// No fixed offset leads from one to the other.
inline constexpr int XQ_PC_CL_UNDEFINED_COLOR = 9002;
inline constexpr int XQ_PC_CL_BELOW_COLOR = 9003;
inline constexpr int XQ_PC_CL_ABOVE_COLOR = 9004;
// An int, while the matching entry for the undefined colour, 9006, is a bool. Reading this one
// with GetBoolByID gives the default.
inline constexpr int XQ_PI_CL_DRAW_ABOVE_BELOW_COLORS = 9005;
inline constexpr int XQ_PB_CL_DRAW_UNDEFINED_COLOR = 9006;
inline constexpr int XQ_PS_CL_ABOVE_COLOR_TEXT = 9007;
inline constexpr int XQ_PS_CL_BELOW_COLOR_TEXT = 9008;
inline constexpr int XQ_PS_CL_UNDEFINED_COLOR_TEXT = 9009;
inline constexpr int XQ_PI_CL_LEGEND_MODE = 9010;
inline constexpr int XQ_PF_CL_RANGE_MIN = 9011;
inline constexpr int XQ_PF_CL_RANGE_MAX = 9012;
inline constexpr int XQ_PB_CL_TEXTURED_FRINGES = 9013;
inline constexpr int XQ_PS_CL_DESCRIPTION = 9016;
inline constexpr int XQ_PB_CL_AUTO_DESCRIPTION = 9017;
inline constexpr int XQ_PI_CL_MAX_NUM_DRAW_LEVELS = 9018;
inline constexpr int XQ_PI_CL_MAX_NUM_TICKMARKS = 9019;
// Listed with the tick mark count in 9019 but numbered 9032, and a float where the count is an
// int.
inline constexpr int XQ_PF_CL_MIN_TICK_MARK_TEXT_DIST = 9032;
inline constexpr int XQ_PI_CL_DISPLAY_MODE = 9020;
inline constexpr int XQ_PF_CL_DRAW_POSITION_X = 9021;
inline constexpr int XQ_PF_CL_DRAW_POSITION_Y = 9022;
inline constexpr int XQ_PF_CL_DRAW_SIZE_X = 9023;
inline constexpr int XQ_PF_CL_DRAW_SIZE_Y = 9024;
inline constexpr int XQ_PB_CL_AUTO_PLACEMENT = 9025;
inline constexpr int XQ_PF_CL_SCALE_FIRST_DEGREE_TERM = 9026;
inline constexpr int XQ_PF_CL_SCALE_CONSTANT_TERM = 9027;
inline constexpr int XQ_PB_CL_DRAW_TICKMARKS = 9028;
inline constexpr int XQ_PB_CL_LOGARITHMIC_MODE = 9029;
inline constexpr int XQ_PI_CL_NUM_INTERP_CONT_LEVELS = 9030;
inline constexpr int XQ_PI_CL_LEGEND_COLORING = 9031;
// Alpha is kept as an int of its own, apart from the byte colour it belongs to, so replacing the
// colour in 9003 leaves this value unchanged.
inline constexpr int XQ_PI_CL_BELOW_ALPHA = 9033;
inline constexpr int XQ_PI_CL_ABOVE_ALPHA = 9034;
inline constexpr int XQ_PB_CL_DRAW_TEXT_CONTRAST_COLOR = 9035;
inline constexpr int XQ_PI_CL_UNDEFINED_ALPHA = 9036;

// ---- Color legend level (XQ_CT_COLOR_LEGEND_LEVEL) ----

inline constexpr int XQ_PC_LL_TOP_COLOR = 9501;
// The 9000s are shared by two class types: the legend settings end at 9036 and the levels start at
// 9501. A range test for one of them must stop in between.
inline constexpr int XQ_PC_LL_BOTTOM_COLOR = 9502;
// Same types and name endings as 9011 and 9012 of the legend settings. An ID from the wrong class
// compiles and simply finds nothing, so the default comes back.
inline constexpr int XQ_PF_LL_RANGE_MIN = 9503;
inline constexpr int XQ_PF_LL_RANGE_MAX = 9504;
inline constexpr int XQ_PF_LL_SIZE = 9505;
inline constexpr int XQ_PB_LL_COLOR_SPECIFIED = 9506;
inline constexpr int XQ_PI_LL_LEVEL_ID = 9507;
inline constexpr int XQ_PS_LL_LEVEL_NAME = 9508;
inline constexpr int XQ_PI_LL_TOP_ALPHA = 9509;
inline constexpr int XQ_PI_LL_BOTTOM_ALPHA = 9510;

// ---- Clipping settings (XQ_CT_CLIPPING_SETTINGS) ----

inline constexpr int XQ_PF_CS_PLANE_A = 10001;
// The plane is four separate floats here, whereas a cutting plane uses two vectors, 13002 and
// 13003. A coefficient that was not stored is read as the caller's default, so a partly filled
// group still yields four numbers.
inline constexpr int XQ_PF_CS_PLANE_B = 10002;
inline constexpr int XQ_PF_CS_PLANE_C = 10003;
inline constexpr int XQ_PF_CS_PLANE_D = 10004;
inline constexpr int XQ_PB_CS_ENABLE_PLANE = 10005;

// ---- Set attributes (XQ_CT_SET_ATTRIBUTES) ----

inline constexpr int XQ_PC_SE_SET_COLOR = 11001;

// ---- Frame generator settings (XQ_CT_FRAME_GENERATOR_SETTINGS) ----

inline constexpr int XQ_PI_FG_STATE_IDS = 12002;
// Several IDs fit under this one property: AddIntArray appends one value per element and
// GetIntArray collects them in order. GetIntByID sees just the first, so with 4, 7, 9 stored it
// returns 4.
inline constexpr int XQ_PI_FG_FEM_MODEL_IDS = 12003;
inline constexpr int XQ_PI_FG_VISIBLE_SET_IDS = 12004;
inline constexpr int XQ_PI_FG_ITEM_COLOR_SOURCE = 12005;
inline constexpr int XQ_PI_FG_ITEM_COLOR_SOURCE_ID = 12006;
// Fringe and contour results are result-ID values, while displacement (12009) and visibility
// (12012) are ints. GetIntByID on this ID returns its default even when a result ID is stored.
inline constexpr int XQ_PR_FG_FRINGE_RESULT_ID = 12007;
inline constexpr int XQ_PR_FG_CONTOUR_RESULT_ID = 12008;
inline constexpr int XQ_PI_FG_DISPLACEMENT_RESULT_ID = 12009;
// A plural result-ID property, suited to AddResArray and GetResArray. Adding with overwrite set
// would replace the first entry where a further one is wanted.
inline constexpr int XQ_PR_FG_VECTOR_RESULT_IDS = 12010;
inline constexpr int XQ_PR_FG_ELEMENT_RESULT_IDS = 12011;
inline constexpr int XQ_PI_FG_VISIBILITY_RESULT_ID = 12012;
// Plural like the vector results but made of ints. GetResArray still reads it and turns an integer
// 5 into the pair (5, -1).
inline constexpr int XQ_PI_FG_TRANSFORMATION_RESULT_IDS = 12013;
inline constexpr int XQ_PI_FG_NUM_MODE_SHAPE_FRAMES = 12014;
// 12015 and 12018 have no name here, so the numbers from 12014 to 12023 are not a closed run.
inline constexpr int XQ_PI_FG_NUM_INTERSTATE_FRAMES = 12016;
inline constexpr int XQ_PI_FG_SET_MODE = 12017;
inline constexpr int XQ_PB_FG_SAME_NORMAL_PER_FACE = 12019;
inline constexpr int XQ_PB_FG_MODE_SHAPE_BOUNCE = 12020;
inline constexpr int XQ_PB_FG_MODE_SHAPE_ONLY_POSITIVE = 12021;
inline constexpr int XQ_PB_FG_REMOVE_INNER_SURFACES = 12022;
inline constexpr int XQ_PI_FG_MODE_SHAPE_INTERPOLATE_SCL = 12023;

// ---- Cutting plane (XQ_CT_CUTPLANE) ----

inline constexpr int XQ_PS_CP_DESCRIPTION = 13001;
inline constexpr int XQ_PV_CP_POSITION = 13002;
inline constexpr int XQ_PV_CP_NORMAL = 13003;
inline constexpr int XQ_PR_CP_MAP_SCALAR_RES_ID = 13004;
// A bool numbered 13035 and listed next to the scalar result ID 13004 that its name refers to. The
// vector result ID carries the next low number, 13005.
inline constexpr int XQ_PB_CP_USE_PER_NODE_SCALAR_RES = 13035;
inline constexpr int XQ_PR_CP_MAP_VECTOR_RES_ID = 13005;
inline constexpr int XQ_PB_CP_COMPUTE_GRID = 13006;
// Spacing, the two offsets and the rotation are floats, mixed with bools in the run from 13006 to
// 13012. Check the token before choosing the typed call.
inline constexpr int XQ_PF_CP_GRID_SPACING = 13007;
inline constexpr int XQ_PB_CP_RELATIVE_GRID_SPACING = 13008;
inline constexpr int XQ_PF_CP_GRID_OFFSET_I = 13009;
inline constexpr int XQ_PF_CP_GRID_OFFSET_J = 13010;
inline constexpr int XQ_PF_CP_GRID_ROTATION = 13011;
inline constexpr int XQ_PB_CP_VISIBLE_PARTS_ONLY = 13012;
// The vector switch is 13031 and the line switch 13030, the reverse of the order in which they
// stand. Both are bools, so a swap goes unnoticed by the type check.
inline constexpr int XQ_PB_CP_SHOW_REG_GRID_VECTORS = 13031;
inline constexpr int XQ_PB_CP_SHOW_REG_GRID_LINES = 13030;
inline constexpr int XQ_PB_CP_VEC_RES_AS_DISPLACEMENT = 13036;
// The number stays taken: giving it to another property would make values stored in older groups
// read as something else.
inline constexpr int XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID = 13034;  ///< deprecated

// ---- Cut surface (XQ_CT_CUT_SURFACE) ----

inline constexpr int XQ_PS_CU_DESCRIPTION = 18001;
// The cut surface is class type 121 but uses the 18000 block, and its list has no name for 18004.
inline constexpr int XQ_PR_CU_MAP_SCALAR_RES_ID = 18002;
inline constexpr int XQ_PR_CU_MAP_VECTOR_RES_ID = 18003;
// One of two matrix properties in this header, the other being 4001. AddMatrix4 and GetMatrix4ByID
// are the matching calls.
inline constexpr int XQ_PM_CU_TRANSFORMATION_MATRIX = 18005;
inline constexpr int XQ_PB_CU_VISIBLE_PARTS_ONLY = 18006;
// PP and PN are different type letters for two pointer values. Both go in through AddPointer and
// have no typed read by ID.
inline constexpr int XQ_PP_CU_PART_IFS_PTR = 18007;
inline constexpr int XQ_PN_CU_NODES_PTR = 18008;

// ---- Iso surface (XQ_CT_ISO_SURFACE) ----

inline constexpr int XQ_PS_IS_DESCRIPTION = 14001;
// A single iso value, where the iso volume has a minimum and a maximum. From the next entry on,
// the iso volume's last digits are therefore one higher: 14003 corresponds to 24004 and 14006 to
// 24007.
inline constexpr int XQ_PF_IS_ISO_SCALAR_VALUE = 14002;
inline constexpr int XQ_PR_IS_ISO_SCALAR_RESULT_ID = 14003;
inline constexpr int XQ_PR_IS_MAP_SCALAR_RESULT_ID = 14004;
inline constexpr int XQ_PR_IS_MAP_VECTOR_RESULT_ID = 14005;
inline constexpr int XQ_PB_IS_VISIBLE_PARTS_ONLY = 14006;

// ---- Iso volume (XQ_CT_ISO_VOLUME) ----

inline constexpr int XQ_PS_IV_DESCRIPTION = 24001;
// Minimum and maximum are stored independently and unchecked. For this class type
// GetClassTypeToken returns "N/A", so a display that relies on it shows no name.
inline constexpr int XQ_PF_IV_ISO_SCALAR_MIN_VALUE = 24002;
inline constexpr int XQ_PF_IV_ISO_SCALAR_MAX_VALUE = 24003;
inline constexpr int XQ_PR_IV_ISO_SCALAR_RESULT_ID = 24004;
inline constexpr int XQ_PR_IV_MAP_SCALAR_RESULT_ID = 24005;
inline constexpr int XQ_PR_IV_MAP_VECTOR_RESULT_ID = 24006;
inline constexpr int XQ_PB_IV_VISIBLE_PARTS_ONLY = 24007;

// ---- Particle trace (XQ_CT_PARTICLE_TRACE) ----

inline constexpr int XQ_PS_PT_DESCRIPTION = 15001;
// In these tokens PT is the third field, the class code. As the second field PT means an RGBA
// colour, and XQ_PT_ also begins the names of the value types, such as XQ_PT_UNDEFINED.
inline constexpr int XQ_PI_PT_METHOD = 15002;
inline constexpr int XQ_PV_PT_START_POSITION = 15003;
// Listed beside the start position but numbered 15015, the highest number of this block.
inline constexpr int XQ_PV_PT_START_VELOCITY = 15015;
// Forward and backward are two bools and not one direction value, so a group can hold both as true
// or both as false.
inline constexpr int XQ_PB_PT_FORWARD = 15004;
inline constexpr int XQ_PB_PT_BACKWARD = 15005;
inline constexpr int XQ_PI_PT_MAX_NUM_POINTS = 15006;
// This property and 15009 lack the RES of their neighbour's name, yet the PR field makes both of
// them result IDs like 15008.
inline constexpr int XQ_PR_PT_TRACE_VECTOR_ID = 15007;
inline constexpr int XQ_PR_PT_MAP_SCALAR_RES_ID = 15008;
inline constexpr int XQ_PR_PT_MAP_VECTOR_ID = 15009;
inline constexpr int XQ_PB_PT_TRANSIENT_TRACE = 15010;
inline constexpr int XQ_PF_PT_POINT_ON_SURF_THRESHOLD = 15011;
inline constexpr int XQ_PB_PT_EXTRAPOLATE_OOP = 15012;
// The extrapolation settings are of three types: the switch at 15012 is a bool, this one an int
// and the ratio at 15014 a float.
inline constexpr int XQ_PI_PT_EXTRAPOLATE_NUM_INTER = 15013;
inline constexpr int XQ_PF_PT_EXTRAPOLATE_RATIO = 15014;

// ---- Particle trace attributes (XQ_CT_PARTICLE_TRACE_ATTRIBUTES) ----

inline constexpr int XQ_PB_TA_SHOW_TRACE = 15501;
// Where the tail has a counterpart, its number is 8 higher: draw style 15502 and 15510, colour
// 15504 and 15512, vectors 15508 and 15516. The rule fails for 15503, since 15511 is a time span
// and not another switch.
inline constexpr int XQ_PI_TA_DRAW_STYLE = 15502;
inline constexpr int XQ_PB_TA_INCREMENTAL = 15503;
inline constexpr int XQ_PC_TA_COLOR = 15504;
inline constexpr int XQ_PI_TA_LINE_WIDTH = 15505;
inline constexpr int XQ_PI_TA_POINT_SIZE = 15506;
inline constexpr int XQ_PB_TA_FRINGES = 15507;
inline constexpr int XQ_PB_TA_VECTORS = 15508;
inline constexpr int XQ_PB_TA_SHOW_TAIL = 15509;
inline constexpr int XQ_PI_TA_TAIL_DRAW_STYLE = 15510;
inline constexpr int XQ_PF_TA_TAIL_TIME_SPAN = 15511;
inline constexpr int XQ_PC_TA_TAIL_COLOR = 15512;
inline constexpr int XQ_PI_TA_TAIL_LINE_WIDTH = 15513;
inline constexpr int XQ_PI_TA_TAIL_POINT_SIZE = 15514;
inline constexpr int XQ_PB_TA_TAIL_FRINGES = 15515;
inline constexpr int XQ_PB_TA_TAIL_VECTORS = 15516;
inline constexpr int XQ_PB_TA_VECTOR_ARROW_HEADS = 15517;
inline constexpr int XQ_PB_TA_COLOR_VEC_BY_SCALAR = 15518;
inline constexpr int XQ_PF_TA_VECTOR_SCALE_FACTOR = 15519;
inline constexpr int XQ_PB_TA_SHOW_START_POSITION = 15520;
inline constexpr int XQ_PB_TA_SMOOTH_LINES = 15521;
inline constexpr int XQ_PB_TA_DRAW_3D_PRIMITIVES = 15522;
inline constexpr int XQ_PI_TA_EMIT_FACTOR = 15523;
// Numbered 15531 but placed before the float at 15524 that its name refers to. The two are stored
// separately, so changing one does not convert the other.
inline constexpr int XQ_PB_TA_RELATIVE_FEATURE_SIZE = 15531;
inline constexpr int XQ_PF_TA_FEATURE_SIZE = 15524;
inline constexpr int XQ_PB_TA_SHOW_HALO = 15525;
inline constexpr int XQ_PF_TA_HALO_SIZE = 15526;
inline constexpr int XQ_PF_TA_SMOOTH_FACTOR = 15527;
inline constexpr int XQ_PB_TA_RADIUS_MAPPING = 15528;
inline constexpr int XQ_PB_TA_SHOW_DIRECTION_TEXTURE = 15529;
inline constexpr int XQ_PI_TA_ARROW_REPEAT_FACTOR = 15530;
// Comet, ribbon and arrow sizes start at 15541, all floats, leaving 15532 to 15540 without names.
inline constexpr int XQ_PF_TA_COMET_LENGTH = 15541;
inline constexpr int XQ_PF_TA_COMET_MIN_WIDTH = 15542;
inline constexpr int XQ_PF_TA_COMET_MAX_WIDTH = 15543;
inline constexpr int XQ_PF_TA_RIBBON_REL_WIDTH = 15544;
inline constexpr int XQ_PF_TA_RIBBON_REL_THICKNESS = 15545;
inline constexpr int XQ_PF_TA_ARROW_LENGTH = 15546;

// ---- Particle trace method (XQ_CT_PARTICLE_TRACE_METHOD) ----

inline constexpr int XQ_PI_TM_B_INTERPOL_NORM = 15751;
// The block ends at 15759. IsUserProperty claims 15900 to 16000, so an ID added to this class must
// stay below 15900 or it will count as a user property.
inline constexpr int XQ_PB_TM_B_INTERPOL_ONLY_SURF_VERT = 15752;
inline constexpr int XQ_PI_TM_E_NUM_POINTS_IN_ELT = 15753;
inline constexpr int XQ_PF_TM_M_TIME_STEP = 15754;
inline constexpr int XQ_PF_TM_M_PARTICLE_DENSITY = 15755;
inline constexpr int XQ_PF_TM_M_PARTICLE_RADIUS = 15756;
// Fluid density and viscosity are result IDs, while particle density (15755) and radius (15756)
// are plain floats. GetFloatByID on a fluid property returns the default.
inline constexpr int XQ_PR_TM_M_FLUID_DENS_RES_ID = 15757;
inline constexpr int XQ_PR_TM_M_FLUID_VISC_RES_ID = 15758;
inline constexpr int XQ_PV_TM_M_GRAVITY = 15759;

// ---- Part attributes (XQ_CT_PART_ATTRIBUTES) ----

inline constexpr int XQ_PB_PA_VISIBLE = 16001;
// The block begins at 16001, directly above the last low user ID, 16000. Widening that user range
// by even one would turn the visibility switch into a user property.
inline constexpr int XQ_PI_PA_DRAW_STYLE = 16002;
inline constexpr int XQ_PB_PA_DRAW_FRINGE_COLORS = 16038;
// Front colour 16056 and back colour 16059 are not next to each other; the number after this one
// belongs to an int, the polygon stipple.
inline constexpr int XQ_PC_PA_PART_COLOR = 16056;
inline constexpr int XQ_PB_PA_DISPLACEMENTS = 16003;
inline constexpr int XQ_PB_PA_TRANSFORMATIONS = 16004;
inline constexpr int XQ_PB_PA_SMOOTH = 16005;
inline constexpr int XQ_PB_PA_MESH = 16006;
inline constexpr int XQ_PB_PA_SHOW_REFERENCED_NODES_ONLY = 16008;
inline constexpr int XQ_PB_PA_OUTLINE_MESH = 16011;
inline constexpr int XQ_PB_PA_OUTLINE_MESH_PART_COLOR = 16012;
inline constexpr int XQ_PB_PA_TRANSPARENT = 16013;
inline constexpr int XQ_PB_PA_LIGHTING = 16014;
inline constexpr int XQ_PI_PA_POINT_SIZE = 16015;
inline constexpr int XQ_PI_PA_LINE_WIDTH = 16016;
// The two stipple properties are ints numbered 16057 and 16058, but the line widths and point size
// beside them use 16015, 16016 and 16019.
inline constexpr int XQ_PI_PA_POLYGON_STIPPLE = 16057;
inline constexpr int XQ_PI_PA_LINE_STIPPLE = 16058;
inline constexpr int XQ_PI_PA_MESH_LINE_WIDTH = 16019;
inline constexpr int XQ_PB_PA_SHRUNKEN_ELEMENTS = 16020;
// The factor is a value apart from the switch at 16020: storing a factor does not turn the switch
// on, and clearing the switch keeps the factor.
inline constexpr int XQ_PF_PA_SHRINK_FACTOR = 16021;
inline constexpr int XQ_PB_PA_SHRUNKEN_INCLUDE_ALL = 16022;
inline constexpr int XQ_PB_PA_EXPAND_ELEMENTS = 16023;
inline constexpr int XQ_PB_PA_HIGHLIGH = 16024;
inline constexpr int XQ_PB_PA_BACKFACE_CULLING = 16050;
inline constexpr int XQ_PB_PA_VISUAL_PRIORITY = 16051;
inline constexpr int XQ_PF_PA_MIN_VISIBLE_DISTANCE = 16053;
inline constexpr int XQ_PF_PA_MAX_VISIBLE_DISTANCE = 16054;
inline constexpr int XQ_PB_PA_PIXEL_SIZE_CULLING = 16055;
// An int kept apart from the part colour, like the alphas of the colour legend. AddFloat with
// overwrite would change the stored type as well, and later reads by GetIntByID would give the
// default.
inline constexpr int XQ_PI_PA_ALPHA_FRONT = 16030;
inline constexpr int XQ_PC_PA_PART_COLOR_BACK = 16059;
inline constexpr int XQ_PB_PA_DIFFERENT_FRONT_AND_BACK = 16037;
inline constexpr int XQ_PI_PA_FRINGES_TYPE = 16039;
inline constexpr int XQ_PB_PA_CONTOUR_LINES = 16042;
inline constexpr int XQ_PC_PA_ALL_UNDEFINED_COLOR = 16047;
inline constexpr int XQ_PB_PA_DRAW_VECTORS = 16048;
// The TX entries take 16100 to 16117, well above the other part numbers, which end at 16059.
inline constexpr int XQ_PB_PA_TX_ENABLE_TM = 16100;
inline constexpr int XQ_PB_PA_TX_ENVIRONMENTMAPPING = 16101;
inline constexpr int XQ_PB_PA_TX_TEXTURE_DECAL = 16102;
inline constexpr int XQ_PB_PA_TX_FILTER_NEAREST = 16103;
inline constexpr int XQ_PB_PA_TX_TEXTURE_TILE = 16104;
inline constexpr int XQ_PF_PA_TX_TILE_FACTOR = 16105;
inline constexpr int XQ_PI_PA_TX_TEXTURE_PLANE = 16107;
inline constexpr int XQ_PB_PA_TX_KEEP_TEXTURE_ASPECT = 16108;
// Model scale, coordinate box and image scale each have an automatic switch: 16110, 16113 and
// 16116. Values and switches are independent entries; the group does not clear a stored value when
// its switch is set.
inline constexpr int XQ_PV_PA_TX_TEXTURE_MODEL_SCALE = 16109;
inline constexpr int XQ_PB_PA_TX_AUTO_MODEL_SCALE = 16110;
inline constexpr int XQ_PV_PA_TX_TEXTURE_COORD_BOX_MIN = 16111;
inline constexpr int XQ_PV_PA_TX_TEXTURE_COORD_BOX_MAX = 16112;
inline constexpr int XQ_PB_PA_TX_AUTO_COORD_BOX = 16113;
inline constexpr int XQ_PF_PA_TX_TEXTURE_IMAGE_SCALE_I = 16114;
inline constexpr int XQ_PF_PA_TX_TEXTURE_IMAGE_SCALE_J = 16115;
inline constexpr int XQ_PB_PA_TX_AUTO_IMAGE_SCALE = 16116;
// The PS field makes this a string property, whatever the ending of the name suggests, so
// AddString and GetStringByID are the matching calls.
inline constexpr int XQ_PS_PA_TX_TEXTURE_IMAGE_PTR = 16117;
// The last seven entries are retired but keep their numbers, which lie among the live ones: 16017
// and 16018 sit between the line width at 16016 and the mesh line width at 16019. A new property
// must not take them.
inline constexpr int XQ_PI_PA_POLYGON_LINE_WIDTH = 16017;  ///< deprecated
inline constexpr int XQ_PI_PA_POLYGON_POINT_SIZE = 16018;  ///< deprecated
inline constexpr int XQ_PS_PA_TX_TEXTURE_IMAGE_NAME = 16106;  ///< deprecated
// The retired colours pair up with a distance of 6 from front to back: 16025 with 16031 and 16026
// with 16032.
inline constexpr int XQ_PC_PA_AMBIENT_FRONT = 16025;  ///< deprecated
inline constexpr int XQ_PC_PA_AMBIENT_BACK = 16031;  ///< deprecated
inline constexpr int XQ_PC_PA_DIFFUSE_FRONT = 16026;  ///< deprecated
inline constexpr int XQ_PC_PA_DIFFUSE_BACK = 16032;  ///< deprecated

// ---- Mirror settings (XQ_CT_MIRROR_SETTINGS) ----

inline constexpr int XQ_PB_MI_ENABLE_MIRRORING = 17001;
inline constexpr int XQ_PB_MI_REFLECTIVE_SYMMETRY = 17002;
// An int among bools: GetBoolByID would give its default here, whatever number is stored.
inline constexpr int XQ_PI_MI_NUM_PASSES = 17003;
inline constexpr int XQ_PB_MI_SHOW_PLANE_1 = 17004;
inline constexpr int XQ_PB_MI_SHOW_PLANE_2 = 17005;
// The two planes use the same layout of four floats, so a coefficient of plane 2 is the one of
// plane 1 plus 4: 17008 and 17012 are both C.
inline constexpr int XQ_PF_MI_PLANE_1_A = 17006;
inline constexpr int XQ_PF_MI_PLANE_1_B = 17007;
inline constexpr int XQ_PF_MI_PLANE_1_C = 17008;
inline constexpr int XQ_PF_MI_PLANE_1_D = 17009;
inline constexpr int XQ_PF_MI_PLANE_2_A = 17010;
inline constexpr int XQ_PF_MI_PLANE_2_B = 17011;
inline constexpr int XQ_PF_MI_PLANE_2_C = 17012;
inline constexpr int XQ_PF_MI_PLANE_2_D = 17013;
// These vectors are stored next to the coefficients of the same planes. Nothing in the group
// compares the two, so code that changes a plane has to update both itself.
inline constexpr int XQ_PV_MI_ORIETATION_PLANE_1 = 17014;
inline constexpr int XQ_PV_MI_ORIETATION_PLANE_2 = 17015;
inline constexpr int XQ_PF_MI_ARROW_SIZE = 17016;
// The master plane repeats the four-float layout at 17017, which is not another step of 4 from
// plane 2, because 17014 to 17016 lie between.
inline constexpr int XQ_PF_MI_MASTER_PLANE_A = 17017;
inline constexpr int XQ_PF_MI_MASTER_PLANE_B = 17018;
inline constexpr int XQ_PF_MI_MASTER_PLANE_C = 17019;
inline constexpr int XQ_PF_MI_MASTER_PLANE_D = 17020;
inline constexpr int XQ_PB_MI_SHOW_MASTER_PLANE = 17021;

// ---- View text (XQ_CT_VIEW_TEXT) ----

inline constexpr int XQ_PS_XQ_TEXT = 19001;
// The class code of this block is XQ, the same letters as the token's prefix. The value type is
// still the second field: PB here, PT in 19008.
inline constexpr int XQ_PB_XQ_VISIBLE = 19002;
inline constexpr int XQ_PC_XQ_TEXT_COLOR = 19003;
inline constexpr int XQ_PI_XQ_POSITION_BASE = 19004;
// The two offsets and the position base are separate ints; a missing offset is read as whatever
// default the caller passes.
inline constexpr int XQ_PI_XQ_POSITION_OFFSET_X = 19005;
inline constexpr int XQ_PI_XQ_POSITION_OFFSET_Y = 19006;
inline constexpr int XQ_PB_XQ_DRAW_BACKGROUND = 19007;
// The one property here whose type field is PT, an RGBA colour, while the text and border colours
// are byte colours. AddRGBAColor stores it, but there is no typed read by ID for it, and
// GetByteColorByID is not its match.
inline constexpr int XQ_PT_XQ_BACKGROUND_COLOR = 19008;
inline constexpr int XQ_PB_XQ_DRAW_BORDER = 19009;
inline constexpr int XQ_PC_XQ_BORDER_COLOR = 19010;
inline constexpr int XQ_PI_XQ_FONT_TYPE = 19011;
inline constexpr int XQ_PI_XQ_TEXT_MARGIN = 19012;
inline constexpr int XQ_PI_XQ_LINE_SPACING = 19013;

// ---- Annotation (XQ_CT_ANNOTATION) ----

inline constexpr int XQ_PS_AN_NAME = 20001;
// Numbers up to 20013 carry no kind in their names; the later ones do: NOTE from 20015, DIST from
// 20030, LINE from 20060 and ANGLE from 20090.
inline constexpr int XQ_PI_AN_CATEGORY_ID = 20002;
inline constexpr int XQ_PB_AN_VISIBLE = 20003;
inline constexpr int XQ_PI_AN_LABEL_FONT = 20004;
inline constexpr int XQ_PB_AN_LABEL_DRAW_BACKGROUND = 20005;
inline constexpr int XQ_PC_AN_LABEL_TEXT_COLOR = 20006;
inline constexpr int XQ_PC_AN_LABEL_BACKGROUND_COLOR = 20007;
inline constexpr int XQ_PC_AN_LABEL_BORDER_COLOR = 20008;
inline constexpr int XQ_PC_AN_LABEL_MARKER_COLOR = 20009;
inline constexpr int XQ_PS_AN_COMMENT = 20010;
inline constexpr int XQ_PS_AN_HYPERLINK = 20011;
inline constexpr int XQ_PS_AN_TIMESTR_CREATE = 20012;
inline constexpr int XQ_PB_AN_LABEL_ALWAYS_SHOW = 20013;
// An anchor takes three consecutive numbers: its type as int, a part item and a position vector.
// The same pattern returns for every anchor below, so 20030 to 20032 is the start of a distance
// and 20033 to 20035 its end.
inline constexpr int XQ_PI_AN_NOTE_ANC_TYPE = 20015;
// Part items are read with GetPartItem, the one typed read whose name lacks ByID.
inline constexpr int XQ_PA_AN_NOTE_ANC_PART_ITEM = 20016;
inline constexpr int XQ_PV_AN_NOTE_ANC_POSITION = 20017;
inline constexpr int XQ_PI_AN_NOTE_NOTE_TYPE = 20018;
inline constexpr int XQ_PS_AN_NOTE_TEXT = 20019;
inline constexpr int XQ_PI_AN_DIST_ANCSTART_TYPE = 20030;
inline constexpr int XQ_PA_AN_DIST_ANCSTART_PART_ITEM = 20031;
inline constexpr int XQ_PV_AN_DIST_ANCSTART_POSITION = 20032;
inline constexpr int XQ_PI_AN_DIST_ANCEND_TYPE = 20033;
inline constexpr int XQ_PA_AN_DIST_ANCEND_PART_ITEM = 20034;
inline constexpr int XQ_PV_AN_DIST_ANCEND_POSITION = 20035;
// The switches from here to 20040 are five separate bools, so any combination of them can be
// stored.
inline constexpr int XQ_PB_AN_DIST_SHOW_DISTANCE = 20036;
inline constexpr int XQ_PB_AN_DIST_SHOW_DISTANCE_COMP = 20037;
inline constexpr int XQ_PB_AN_DIST_DRAW_LINE = 20038;
inline constexpr int XQ_PB_AN_DIST_DRAW_START_AND_END = 20039;
inline constexpr int XQ_PB_AN_DIST_FORCE_DISPLAY = 20040;
inline constexpr int XQ_PC_AN_DIST_LINE_COLOR = 20041;
inline constexpr int XQ_PC_AN_DIST_START_POINT_COLOR = 20042;
inline constexpr int XQ_PC_AN_DIST_END_POINT_COLOR = 20043;
inline constexpr int XQ_PS_AN_DIST_PREFIX_STRING = 20044;
inline constexpr int XQ_PS_AN_DIST_POSTFIX_STRING = 20045;
inline constexpr int XQ_PS_AN_LINE_TEXT = 20060;
// The line block has no name for 20061; its text is 20060 and this width 20062, with the anchors
// following from 20063.
inline constexpr int XQ_PI_AN_LINE_LINE_WIDTH = 20062;
inline constexpr int XQ_PI_AN_LINE_ANCSTART_TYPE = 20063;
inline constexpr int XQ_PA_AN_LINE_ANCSTART_PART_ITEM = 20064;
inline constexpr int XQ_PV_AN_LINE_ANCSTART_POSITION = 20065;
inline constexpr int XQ_PI_AN_LINE_ANCEND_TYPE = 20066;
inline constexpr int XQ_PA_AN_LINE_ANCEND_PART_ITEM = 20067;
inline constexpr int XQ_PV_AN_LINE_ANCEND_POSITION = 20068;
inline constexpr int XQ_PI_AN_ANGLE_ANCSTART_TYPE = 20090;
inline constexpr int XQ_PA_AN_ANGLE_ANCSTART_PART_ITEM = 20091;
inline constexpr int XQ_PV_AN_ANGLE_ANCSTART_POSITION = 20092;
// An angle has a third anchor between start and end, so its end anchor begins 6 after its start,
// at 20096, and not 3 after as for distances and lines.
inline constexpr int XQ_PI_AN_ANGLE_ANCCENTER_TYPE = 20093;
inline constexpr int XQ_PA_AN_ANGLE_ANCCENTER_PART_ITEM = 20094;
inline constexpr int XQ_PV_AN_ANGLE_ANCCENTER_POSITION = 20095;
inline constexpr int XQ_PI_AN_ANGLE_ANCEND_TYPE = 20096;
inline constexpr int XQ_PA_AN_ANGLE_ANCEND_PART_ITEM = 20097;
inline constexpr int XQ_PV_AN_ANGLE_ANCEND_POSITION = 20098;
inline constexpr int XQ_PB_AN_ANGLE_SHOW_IN_DEGREES = 20099;
inline constexpr int XQ_PB_AN_ANGLE_DRAW_LINE = 20100;
inline constexpr int XQ_PB_AN_ANGLE_DRAW_ARC = 20101;
inline constexpr int XQ_PB_AN_ANGLE_DRAW_MARKERS = 20102;
inline constexpr int XQ_PB_AN_ANGLE_FORCE_DISPLAY = 20103;
inline constexpr int XQ_PI_AN_ANGLE_LINE_WIDTH = 20104;
// A float directly after the int line width at 20104; AddInt here would leave a value that
// GetFloatByID does not return.
inline constexpr int XQ_PF_AN_ANGLE_ARC_POS = 20105;
inline constexpr int XQ_PC_AN_ANGLE_LINE_COLOR = 20106;
inline constexpr int XQ_PC_AN_ANGLE_ARC_COLOR = 20107;
// Three point colours, 20108 to 20110, against two for a distance (20042, 20043), in the same
// order as the anchors: start, centre, end.
inline constexpr int XQ_PC_AN_ANGLE_START_POINT_COLOR = 20108;
inline constexpr int XQ_PC_AN_ANGLE_CENTER_POINT_COLOR = 20109;
inline constexpr int XQ_PC_AN_ANGLE_END_POINT_COLOR = 20110;
inline constexpr int XQ_PS_AN_ANGLE_PREFIX_STRING = 20111;
inline constexpr int XQ_PS_AN_ANGLE_POSTFIX_STRING = 20112;

// ---- Embedded 2D plot (XQ_CT_EMBEDDED_2D_PLOT) ----

inline constexpr int XQ_PS_EP_TITLE = 21001;
inline constexpr int XQ_PS_EP_X_AXIS_TITLE = 21002;
inline constexpr int XQ_PS_EP_Y_AXIS_TITLE = 21003;
// The axis limits go minimum then maximum, X before Y. They are stored as given, with no check
// that the minimum is the smaller one.
inline constexpr int XQ_PF_EP_X_MIN = 21004;
inline constexpr int XQ_PF_EP_X_MAX = 21005;
inline constexpr int XQ_PF_EP_Y_MIN = 21006;
inline constexpr int XQ_PF_EP_Y_MAX = 21007;
inline constexpr int XQ_PB_EP_SHOW_CURVE_LEGEND = 21008;
inline constexpr int XQ_PB_EP_SHOW_MARKER_LINES = 21009;
// An int stored apart from the background colour at 21016, so code that copies the background has
// to copy both.
inline constexpr int XQ_PI_EP_BACKGROUND_ALPHA = 21010;
inline constexpr int XQ_PB_EP_RELATIVE_PLACEMENT = 21011;
// The four position values are edges in the order bottom, left, top, right, not a corner with a
// size. Code that fills them by counting up from 21012 must keep to that order.
inline constexpr int XQ_PF_EP_POS_BOTTOM = 21012;
inline constexpr int XQ_PF_EP_POS_LEFT = 21013;
inline constexpr int XQ_PF_EP_POS_TOP = 21014;
inline constexpr int XQ_PF_EP_POS_RIGHT = 21015;
inline constexpr int XQ_PC_EP_BACKGROUND_COLOR = 21016;
inline constexpr int XQ_PC_EP_TEXT_COLOR = 21017;
inline constexpr int XQ_PC_EP_AXES_COLOR = 21018;
inline constexpr int XQ_PC_EP_AXES_TEXT_COLOR = 21019;
inline constexpr int XQ_PC_EP_AXES_GRIDLINES_COLOR = 21020;
inline constexpr int XQ_PC_EP_CURVELEGEND_BACKGROUND_COLOR = 21021;
inline constexpr int XQ_PC_EP_CURVELEGEND_TEXT_COLOR = 21022;

// ---- Embedded 2D plot curve (XQ_CT_EMBEDDED_2D_PLOT_CURVE) ----

inline constexpr int XQ_PS_SX_NAME = 22001;
// Line colour 22002 and marker colour 22007 are separate byte colours. If just the line colour is
// stored, a read of the marker colour returns the caller's default and not the line colour.
inline constexpr int XQ_PC_SX_LINE_COLOR = 22002;
inline constexpr int XQ_PI_SX_POINT_MARKER_TYPE = 22003;
// Block ID and the two variable indices are three ints with consecutive numbers, so an exchange of
// X and Y is not caught by the typed reads.
inline constexpr int XQ_PI_SX_2DPLOT_BLOCK_ID = 22004;
inline constexpr int XQ_PI_SX_2DPLOT_VARIABLE_IDX_X = 22005;
inline constexpr int XQ_PI_SX_2DPLOT_VARIABLE_IDX_Y = 22006;
inline constexpr int XQ_PC_SX_POINT_MARKER_COLOR = 22007;
