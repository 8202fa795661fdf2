// SkyLayer: see SkyLayer.h.
#include "scene/sky/SkyLayer.h"

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/SkyMesh.h"
#include "engine/StarField.h"
#include "scene/sky/SkyGlow.h"
#include "scene/sky/SkySphere.h"
#include "scene/sky/SkyTime.h"
#include "scene/sky/SkyTurn.h"

namespace stardrift {

void BuildSkyLayer(SceneObject& object, const StarLayer& layer, const std::filesystem::path& skyDir) {
    Context& context = object.GetScene().Ctx();
    Log& log = context.GetLog();
    // Taken once, so stars, glow and figures are all carried to the same date and stay aligned
    // with one another.
    const PrecessionTurn precession = PrecessionFromJ2000(JulianDayOfTicks(context.GetClock().NowUtcTicks()));
    const auto report = [&log](const std::string& why) { HostLine(log, "sky layer: " + why); };

    StarField& field = object.AddComponent<StarField>();
    field.atInfinity = true;
    field.twinkleSpeed = layer.twinkleSpeed;
    field.twinkleAmount = layer.twinkleAmount;
    // Each file is loaded and reported on its own: a failure here costs only the stars, and the
    // glow, figures and turn are still built.
    if (Result<std::vector<SkyStar>> stars = LoadSkyStars(skyDir)) {
        field.stars = SkyStars(*stars, precession, layer.sky.magnitudeLimit);
    } else {
        report(stars.Error());
    }

    // One mesh serves both parts, the glow as indexed triangles and the figures as line pairs;
    // with neither asked for, no mesh is added.
    if (layer.sky.milkyWay || layer.sky.lines) {
        SkyMesh& mesh = object.AddComponent<SkyMesh>();
        mesh.atInfinity = true;
        if (layer.sky.milkyWay) {
            if (Result<SkyOutline> outline = LoadSkyOutline(skyDir)) {
                // Replaces only the mesh's vertices and indices, so it cannot disturb
                // lineVertices, which the figures fill below.
                MakeMilkyWayGlow(*outline, precession, mesh);
            } else {
                report(outline.Error());
            }
        }
        if (layer.sky.lines) {
            if (Result<SkyFigures> figures = LoadSkyFigures(skyDir)) {
                mesh.lineVertices = FigureLines(*figures, precession);
            } else {
                report(figures.Error());
            }
        }
    }

    // Added whichever files failed, since it depends on none of the loaded data.
    SkyTurn& turn = object.AddComponent<SkyTurn>();
    turn.timeLapse = layer.sky.timeLapse;
}

} // namespace stardrift
