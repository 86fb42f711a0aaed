#pragma once

/// Namespace URI of the XQFx container format: the "xmlns" attribute of every root element written
/// into a container (main document, case documents, property sets). Readers do not check it.
inline constexpr wchar_t XQFX_NAMESPACE_URI[] = L"urn:orv-viewer:xqfx:1.0";
