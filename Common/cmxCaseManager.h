#pragma once

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxError.h"
#include "cmxFileCollection.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Str.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace orv {
class ImageResources;
class PropertySetCollection;
namespace ug {
class Progress;
}
namespace vis {
class Font;
}
} // namespace orv

namespace cmx {

class View;

// Every case of every open file and every case built from them: opens and adds files, builds a case with
// the settings stored with it (model properties, animation defaults, camera, background and title), shows
// it in a view (setting the view up from the case's properties, 2D plots and logo), superimposes cases and
// keeps the colour legends of the built cases in step with the screen's pixel density.
class CaseManager : public orv::RefCountedObject
{
public:
    CaseManager();
    ~CaseManager() override;

    // Opens a file as the only open file; on failure the open files and cases stay as they were.
    bool open(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId);
    // Opens a file next to the open ones.
    bool add(const orv::Str& path, const orv::Str& password, Error* error, uint64_t* fileId);

    size_t numFiles() const;
    size_t numCases() const;
    CaseInfo* caseInfo(size_t index) const;
    FileCollection& fileCollection();
    const FileCollection& fileCollection() const;

    // The first built case, in build order, of the file's case; null when none is built.
    Case* getCase(uint64_t fileId, size_t caseIndex);
    const Case* getCase(uint64_t fileId, size_t caseIndex) const;

    // A new case with its model, animation settings and view defaults; null when the file gives no model, or
    // when the case is refused (see refusal()).
    orv::PtrRef<Case> buildCase(uint64_t fileId, size_t caseIndex, View* view);
    // What is wrong with the file whose case the last buildCase() refused, in the words of the check that refused
    // it; empty when that call built its case or gave no model.
    const orv::Str& refusal() const;
    // Shows the case in the view (building it when needed) and sets the view up from it.
    orv::PtrRef<Case> assignCase(uint64_t fileId, size_t caseIndex, View* view, orv::ug::Progress* progress);
    void superImposeCase(uint64_t fileId, size_t caseIndex, View* view, bool add, orv::ug::Progress* progress);
    // View properties, 2D plots and logo of the case.
    void setupViewFromCase(Case* caseObj, View* view);

    void addCase(Case* caseObj);
    void removeCase(uint64_t caseId);
    // Forgets all cases and closes all files.
    void clear();
    // Forgets the cases of the file and its built cases and closes it; the other files stay.
    void removeFile(uint64_t fileId);

    void setUseVertexBufferObjects(bool use);
    void setOptimizePartRendering(bool optimize);

    // Legend fonts of every built case, and bar widths of 50 from ratio 2.0 on, else 25.
    void updateLegends(orv::vis::Font* font, double devicePixelRatio);

private:
    void releaseCases();
    // buildCase(), handing on the case's properties and images as read from the file to build it, so that a
    // view set up from the new case does not read them again.
    // A case that needs more memory than there is is not built: the refusal says so ("Not enough memory to open
    // '<path>'"), and what the build made is gone.
    orv::PtrRef<Case> buildCaseKeepingProperties(uint64_t fileId, size_t caseIndex, View* view,
                                                 orv::PtrRef<orv::PropertySetCollection>* properties,
                                                 orv::PtrRef<orv::ImageResources>* images);
    // The build itself; throws std::bad_alloc when memory runs out.
    orv::PtrRef<Case> buildCaseWithin(uint64_t fileId, size_t caseIndex, View* view,
                                      orv::PtrRef<orv::PropertySetCollection>* properties,
                                      orv::PtrRef<orv::ImageResources>* images);
    // setupViewFromCase() from the case's properties and images as read from its file.
    void setupViewFromProperties(Case* caseObj, View* view, orv::PropertySetCollection* properties,
                                 orv::ImageResources* images);

    std::vector<orv::PtrRef<CaseInfo>> m_caseInfos;
    std::map<uint64_t, orv::PtrRef<Case>> m_idCaseMap;
    orv::PtrRef<FileCollection> m_fileCollection;
    bool m_useVertexBufferObjects;
    bool m_optimizePartRendering;
    orv::Str m_refusal;
};

} // namespace cmx
