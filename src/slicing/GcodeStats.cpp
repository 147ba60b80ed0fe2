/*
 * Adds up print time and filament over every path of parsed layers. compute hands each non-empty
 * path to estimatePath and sums what it returns. estimatePath replays the path's moves through one
 * time estimator per extruder. lastET0 and lastET1 live across the whole load, so each path's
 * filament is measured from where the previous path left that extruder.
 */
#include "slicing/GcodeStats.h"

#include "slicing/PrintTimeEstimator.h"

void estimatePath(const std::vector<GcodeMove>& moves, float& minutes, double& metresT1, double& metresT0,
                  double& lastET1, double& lastET0)
{
    PrintTimeEstimator estimatorT0;
    PrintTimeEstimator estimatorT1;
    estimatorT0.reserve(moves.size());
    estimatorT1.reserve(moves.size());
    double filamentT0 = 0.0;
    double filamentT1 = 0.0;
    for (const GcodeMove& move : moves) {
        // Moves with a negative filament position add neither time nor filament and leave lastE
        // unchanged.
        if (move.e < 0.0)
            continue;
        const bool firstExtruder = move.extruderCode == 2;
        (firstExtruder ? estimatorT0 : estimatorT1).addMove(move);
        double& lastE = firstExtruder ? lastET0 : lastET1;
        (firstExtruder ? filamentT0 : filamentT1) += move.e - lastE;
        lastE = move.e;
    }
    // Each extruder is planned on its own, so there is no junction between a T0 move and a T1
    // move. The seconds from both are summed.
    minutes = (estimatorT0.totalTime() + estimatorT1.totalTime()) / 60.0f;
    metresT1 = filamentT1 * 0.001;
    metresT0 = filamentT0 * 0.001;
}

void GcodeStats::compute(const ParsedLayers& layers)
{
    double totalMinutes = 0.0;
    double totalMetresT1 = 0.0;
    double totalMetresT0 = 0.0;
    double lastET1 = 0.0;
    double lastET0 = 0.0;
    for (const ParsedLayer& layer : layers) {
        for (const GcodePath& path : layer) {
            if (path.moves.empty())
                continue;
            float pathMinutes = 0.0f;
            double pathMetresT1 = 0.0;
            double pathMetresT0 = 0.0;
            estimatePath(path.moves, pathMinutes, pathMetresT1, pathMetresT0, lastET1, lastET0);
            totalMinutes += pathMinutes;
            totalMetresT1 += pathMetresT1;
            totalMetresT0 += pathMetresT0;
        }
    }
    minutes = static_cast<float>(totalMinutes);
    metresT1 = static_cast<float>(totalMetresT1);
    metresT0 = static_cast<float>(totalMetresT0);
}
