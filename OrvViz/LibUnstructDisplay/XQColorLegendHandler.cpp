/*
 * Keeps a reference-counted array of colour legends in which a legend's own index follows its
 * slot. Adding or replacing takes a reference; deleting, shrinking and destruction give it back.
 * Lookup is a linear scan that skips empty slots, and the adding and replacing paths use it to
 * assert that the type and ID pair is new.
 */
#include "LibUnstructDisplay/XQColorLegendHandler.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQColorLegend.h"

XQColorLegendHandler::XQColorLegendHandler() = default;

XQColorLegendHandler::~XQColorLegendHandler()
{
    DeleteAllLegends();
}

int XQColorLegendHandler::AddLegend(XQColorLegend* legend)
{
    ZRF_ASSERT_MSG(legend, "pLegend");
    if (!legend) {
        return -1;
    }
    ZRF_ASSERT_MSG(!Find(legend->GetType(), legend->GetTypeID()), "!Find(pLegend->GetType(), pLegend->GetTypeID())");
    const int index = m_legends.Add(legend);
    if (index >= 0) {
        legend->addRef();
    }
    legend->SetIndex(index);
    return index;
}

void XQColorLegendHandler::SetLegend(int index, XQColorLegend* legend)
{
    ZRF_ASSERT_MSG(legend, "pLegend");
    if (!legend || m_legends[index] == legend) {
        return;
    }
    ZRF_ASSERT_MSG(!Find(legend->GetType(), legend->GetTypeID()), "!Find(pLegend->GetType(), pLegend->GetTypeID())");
    XQColorLegend* previous = m_legends[index];
    // Reference and store the new legend before releasing the old one, so the slot does not point
    // at a legend that release() may destroy.
    legend->addRef();
    m_legends[index] = legend;
    legend->SetIndex(index);
    if (previous) {
        previous->release();
    }
}

void XQColorLegendHandler::DeleteLegend(int index)
{
    XQColorLegend* legend = m_legends[index];
    m_legends.RemoveAt(index);
    if (legend) {
        legend->release();
    }
    // Removing slot 1 of 4 moves slots 2 and 3 down to 1 and 2, so renumbering starts at the
    // removed index.
    for (int i = index; i < m_legends.GetSize(); ++i) {
        if (m_legends[i]) {
            m_legends[i]->SetIndex(i);
        }
    }
}

void XQColorLegendHandler::DeleteAllLegends()
{
    for (int i = 0; i < m_legends.GetSize(); ++i) {
        if (m_legends[i]) {
            m_legends[i]->release();
        }
    }
    m_legends.RemoveAll();
}

bool XQColorLegendHandler::SetNumLegends(int n)
{
    // Shrinking from 5 to 3 releases slots 3 and 4 while they are still reachable; when growing,
    // the loop does not run.
    for (int i = n < 0 ? 0 : n; i < m_legends.GetSize(); ++i) {
        if (m_legends[i]) {
            m_legends[i]->release();
            m_legends[i] = nullptr;
        }
    }
    return m_legends.SetSize(n);
}

XQColorLegend* XQColorLegendHandler::Find(XQLegendType type, const XQResultID& id)
{
    // The const pointer selects the const overload; calling Find() directly would recurse
    // endlessly.
    const XQColorLegendHandler* self = this;
    return const_cast<XQColorLegend*>(self->Find(type, id));
}

const XQColorLegend* XQColorLegendHandler::Find(XQLegendType type, const XQResultID& id) const
{
    for (int i = 0; i < m_legends.GetSize(); ++i) {
        const XQColorLegend* legend = m_legends[i];
        if (legend && legend->GetType() == type && legend->GetTypeID() == id) {
            return legend;
        }
    }
    return nullptr;
}

bool XQColorLegendHandler::GenerateAllDirtyLegends()
{
    bool generated = false;
    for (int i = 0; i < m_legends.GetSize(); ++i) {
        XQColorLegend* legend = m_legends[i];
        if (legend && legend->GetDirty() && !legend->IsFreed()) {
            legend->Generate();
            generated = true;
        }
    }
    return generated;
}
