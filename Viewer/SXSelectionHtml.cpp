#include "SXSelectionHtml.h"

const char* const SXSelectionHtml::m_numericFormat = "%5.5g";
const std::pair<orv::ug::ResultMapping, const char*> SXSelectionHtml::resultMappingToUserStringData[4] = {
    {orv::ug::PER_ELEMENT, "Per element"},
    {orv::ug::PER_NODE, "Per node"},
    {orv::ug::PER_ELEMENT_NODE, "Per element node"},
    {orv::ug::PER_ELEMENT_SURFACE, "Per element surface"}};
std::map<orv::ug::ResultMapping, QString> SXSelectionHtml::resultMappingToUserStringDataMap;

QString resultMappingToUserString(orv::ug::ResultMapping) { return QString(); }

SXSelectionHtml::SXSelectionHtml(orv::ug::UnstructGridModel* model, const orv::ug::HitItem& hitItem,
                                 cmx::SelectionManager::PickObjectType pickObjectType)
    : m_model(model), m_hitItem(hitItem), m_pickObjectType(pickObjectType)
{
}
SXSelectionHtml::~SXSelectionHtml() = default;
QString SXSelectionHtml::htmlDescription(bool) { return QString(); }
bool SXSelectionHtml::hitItemInModel(const orv::ug::UnstructGridModel*, const orv::ug::HitItem&,
                                     cmx::SelectionManager::PickObjectType)
{
    return false;
}
QString SXSelectionHtml::title(const QString&, const QString&, const QString&) { return QString(); }
QString SXSelectionHtml::subTitle(const QString&) { return QString(); }
QString SXSelectionHtml::titleWithDetailsLink(const QString&, bool) const { return QString(); }
QString SXSelectionHtml::listTableStart() { return QString(); }
QString SXSelectionHtml::tableLabels(const QString&, const QString&, const QString&, const QString&, const QString&,
                                     const QString&)
{
    return QString();
}
QString SXSelectionHtml::tableItem(const QString&, const QString&, const QString&, int) { return QString(); }
QString SXSelectionHtml::tableItem(const QString&, long long, const QString&) { return QString(); }
QString SXSelectionHtml::tableItem(const QString&, long long, long long) { return QString(); }
QString SXSelectionHtml::tableItem(const QString&, double, SXValueCalculation) { return QString(); }
QString SXSelectionHtml::tableItem(const QString&, const orv::Vec3d&, SXValueCalculation) { return QString(); }
QString SXSelectionHtml::itemLinkIndex(const QString&, size_t, const QString&, int) { return QString(); }
QString SXSelectionHtml::detailsItemLinkIndex(bool, const QString&, size_t, const QString&, int) { return QString(); }
QString SXSelectionHtml::detailsItemLinkIndex(bool, const QString&, size_t, size_t, const QString&, int)
{
    return QString();
}
QString SXSelectionHtml::backLink() const { return QString(); }
QString SXSelectionHtml::elementTypeImage(orv::ug::Element::Type) { return QString(); }
QString SXSelectionHtml::formattedValue(double, SXValueCalculation, const QString&) { return QString(); }
QString SXSelectionHtml::formattedValue(const orv::Vec3d&, SXValueCalculation, const QString&) { return QString(); }
QString SXSelectionHtml::resultName(SXResultType, int) const { return QString(); }
QString SXSelectionHtml::objectInfoPart() { return QString(); }
QString SXSelectionHtml::nodeInfo(bool, bool) { return QString(); }
QString SXSelectionHtml::elementInfo(bool, bool) { return QString(); }
QString SXSelectionHtml::elementNodeInfo(bool, bool) { return QString(); }
QString SXSelectionHtml::cutIsoInfoPart(bool, bool) { return QString(); }
QString SXSelectionHtml::cutIsoInfoPoint(bool, bool) { return QString(); }
QString SXSelectionHtml::cutIsoInfoElement(bool, bool) { return QString(); }
QString SXSelectionHtml::resultLineScalar(const orv::ug::DataResultScalar*, const orv::ug::DataGeometry*,
                                          const QString&) const
{
    return QString();
}
QString SXSelectionHtml::resultLineVector(const orv::ug::DataResultVector*, const orv::ug::DataGeometry*,
                                          const QString&) const
{
    return QString();
}
QString SXSelectionHtml::resultLineDisplacement(const orv::ug::DataResultDisplacement*, const orv::ug::DataGeometry*,
                                                const QString&) const
{
    return QString();
}
QString SXSelectionHtml::coordinates(const orv::ug::DataResultGroup*, const orv::ug::DataNodes*, size_t) const
{
    return QString();
}
QString SXSelectionHtml::connectivities(int, const orv::ug::DataGeometry*, const orv::ug::DataResultScalar*,
                                        const orv::ug::DataPartScalar*) const
{
    return QString();
}
QString SXSelectionHtml::elementNodeList(const orv::ug::DataGeometry*, const orv::ug::DataPart*,
                                         const orv::ug::DataPartScalar*, const orv::ug::DataResultGroup*,
                                         const orv::ug::DataResultScalar*, size_t) const
{
    return QString();
}
const char* SXSelectionHtml::numericFormat() { return m_numericFormat; }
