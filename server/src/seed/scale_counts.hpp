#pragma once

namespace velkor::seed {

// How big a hospital the measurement seeding builds. Each count fills its kind up to that many,
// so a server restarted with the same counts adds nothing.
struct ScaleCounts {
    int waiting_tokens = 0;  // today's waiting tokens in one department (ENT)
    int beds = 0;            // beds in all, about seven in ten of the added ones admitted
    int batches = 0;         // pharmacy stock batches
    int invoices = 0;        // desk invoices of the last three months
    int payments = 0;        // invoices paid today, one in five a laboratory sale
    int lab_orders = 0;      // today's lab orders, half waiting for accession, half accessioned

    [[nodiscard]] bool any() const {
        return waiting_tokens > 0 || beds > 0 || batches > 0 || invoices > 0 || payments > 0 ||
               lab_orders > 0;
    }
};

// The hospital of the screen measurements.
inline constexpr ScaleCounts kHospitalScale{.waiting_tokens = 500,
                                            .beds = 1000,
                                            .batches = 5000,
                                            .invoices = 10000,
                                            .payments = 5000,
                                            .lab_orders = 500};

}  // namespace velkor::seed
